#pragma once

#include "shared/widgets/delay_scheduler.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

namespace zq::ui {

/// The search field with a floating result list, addressed by result row. Use QuickSearchPanel<T>.
///
/// A user edit whose trimmed text has 2 or more UTF-16 units asks `onSearch` for it 200 ms after the
/// last edit and then shows the list; a shorter one asks `onSearch` for "" at once and hides the list.
/// The list hides 200 ms after the field loses the focus (unless it has it again by then). The list
/// never takes the focus. Delays run on the injected scheduler.
class QuickSearchPanelView : public QWidget {
public:
    struct Fields {
        QString hintText;
        /// The clear control's name for assistive tools, in the interface language.
        QString clearText;
        QStringList labels; ///< one per result, in display order
        QStringList subtitles; ///< empty, or one per result ("" for none)
        bool hasSelection = false;
        std::optional<QString> selectedLabel;
        std::optional<QString> syncText;
        std::function<void(const QString&)> onSearch;
        std::function<void(int)> onSelectRow;
        std::function<void()> onClear;
    };

    explicit QuickSearchPanelView(
        Fields fields, std::shared_ptr<DelayScheduler> scheduler = DelayScheduler::system(), QWidget* parent = nullptr);
    ~QuickSearchPanelView() override;

    /// The owner's rebuild with new field values.
    void setFields(Fields fields);

    QLineEdit* field() const { return m_field; }
    /// The floating list's frame, once it has been shown (parented to the panel's window).
    QFrame* resultsPopup() const { return m_popup; }
    QListView* resultsList() const { return m_list; }
    bool isShowingResults() const { return m_shown; }
    /// True when the line under the field shows `selectedLabel`.
    bool isSelectedLabelShown() const;
    /// The clear button of the field.
    QAction* clearAction() const { return m_clearAction; }

    /// Where the list goes, in window coordinates: `field` is the field's rectangle in the window (none:
    /// it cannot be measured), `contentHeight` the height of all rows.
    static QRect listGeometry(std::optional<QRect> field, int windowHeight, int width, int contentHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onSearchChanged(const QString& text);
    void setShowResults(bool show);
    void selectResult(int row);
    void clear();
    void onFocusLost();
    void refreshResultsOverlay();
    void refreshDecorations();
    void cancelPendingSearch();

    Fields m_fields;
    std::shared_ptr<DelayScheduler> m_scheduler;
    QLineEdit* m_field = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_clearAction = nullptr;
    QLabel* m_selectedLine = nullptr;
    QPointer<QFrame> m_popup;
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    QPointer<QWidget> m_watchedWindow;
    std::optional<DelayScheduler::Id> m_pendingSearch;
    std::optional<DelayScheduler::Id> m_pendingBlur;
    bool m_shown = false;
};

} // namespace zq::ui
