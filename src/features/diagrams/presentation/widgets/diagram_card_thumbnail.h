#pragma once

#include "core/database/tables/diagrams_table.h"

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace zq::ui {

class ChessBoardWidget;

/// One diagram of the diagram tab's grid: the board over its title, in a rounded frame whose border turns
/// to the accent while the pointer is over it. While hovered (or while the keyboard is on it) a dark bar
/// over the bottom holds its actions (pin when given, show or hide, edit, delete in red). The card has
/// no click action of its own. The stored annotations are read once per row; unreadable ones are left out.
class DiagramCardThumbnail final : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> togglePin; ///< none: no pin action
        std::function<void()> toggleOverlay;
        std::function<void()> edit;
        std::function<void()> remove;
    };

    DiagramCardThumbnail(db::Diagram diagram, QString lang, Actions actions, QWidget* parent = nullptr);

    qint64 diagramId() const { return m_diagram.id; }
    const db::Diagram& diagram() const { return m_diagram; }
    /// A changed row redraws the card; the hover state stays.
    void setDiagram(const db::Diagram& diagram);
    void setActions(Actions actions);
    /// Whether this diagram is the one the visible overlay shows, and whether it is pinned.
    void setFlags(bool shownInOverlay, bool pinned);

    bool isHovered() const { return m_hovered; }
    QWidget* actionBar() const { return m_bar; }
    QToolButton* pinButton() const { return m_pin; }
    QToolButton* overlayButton() const { return m_overlay; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* deleteButton() const { return m_delete; }
    ChessBoardWidget* board() const { return m_board; }
    QColor borderColor() const { return m_border; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);
    void updateBar();
    void applyRow();

    db::Diagram m_diagram;
    QString m_lang;
    Actions m_actions;
    bool m_hovered = false;
    bool m_shown = false;
    bool m_pinned = false;
    QColor m_border;
    QVariantAnimation* m_borderAnimation = nullptr;
    ChessBoardWidget* m_board = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_bar = nullptr;
    QToolButton* m_pin = nullptr;
    QToolButton* m_overlay = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
};

} // namespace zq::ui
