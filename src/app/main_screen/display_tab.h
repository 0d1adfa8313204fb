#pragma once

#include "app/main_screen/display_panels.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zq {
class SectionCollapseNotifier;
}

namespace zq::ui {

/// The Display tab: the favourites bar, the message panel, the time panel and the two quick panels, top
/// to bottom. When the tab is at least 545 pixels high times the text scale factor (at least 1) they stand
/// in a fixed column where only the message panel grows: expanded it fills the free height, collapsed
/// ("message" in the section-collapse state) it shows its header and the free height stays empty above the
/// lower panels. Lower, the same panels stand in a vertically scrolling column with the compact message
/// panel. Each resize and each fold of the message section chooses again; the message panel is built anew
/// only when its form (expanded or compact) changes, the other panels are built once and moved. Nothing is
/// placed before the tab first shows, and a hidden tab chooses again when it shows.
class DisplayTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedLayoutHeight = 545;
    static inline const QString messageSectionKey = QStringLiteral("message");

    enum class Form { Fixed, Scrolling };

    /// `textScaleFactor`: the platform's text scale; none reads platformTextScaleFactor() at each pass.
    DisplayTab(SectionCollapseNotifier& sectionCollapse, DisplayPanels panels,
        std::function<qreal()> textScaleFactor = {}, QWidget* parent = nullptr);

    /// Whether a tab `availableHeight` high uses the fixed column; a factor below 1 counts as 1.
    static bool usesFixedLayout(int availableHeight, qreal textScaleFactor);
    /// The screen's logical text DPI over 96 (1 where the toolkit scales the whole interface instead).
    static qreal platformTextScaleFactor(const QWidget* widget = nullptr);

    Form form() const { return m_form; }
    QWidget* messagePanel() const { return m_message; }
    /// The `expanded` the message panel was built with.
    bool messagePanelExpanded() const { return m_messageExpanded; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void fillColumn(QVBoxLayout* column, bool fixed, bool expanded);

    DisplayPanels m_panels;
    SectionCollapseNotifier& m_sectionCollapse;
    std::function<qreal()> m_textScaleFactor;

    QWidget* m_fixedHost;
    QVBoxLayout* m_fixedColumn;
    QScrollArea* m_scroll;
    QWidget* m_scrollBody;
    QVBoxLayout* m_scrollColumn;

    QPointer<QWidget> m_favorites;
    QPointer<QWidget> m_message;
    QPointer<QWidget> m_time;
    QPointer<QWidget> m_baseQuick;
    QPointer<QWidget> m_diagramQuick;

    Form m_form = Form::Fixed;
    bool m_messageExpanded = false;
    bool m_laidOut = false;
    bool m_collapsedShown = false;
};

} // namespace zq::ui
