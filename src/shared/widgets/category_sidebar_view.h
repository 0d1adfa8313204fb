#pragma once

#include <QFrame>

#include <functional>
#include <optional>

class QListView;
class QStringListModel;
class QTimer;
class QToolButton;

namespace zq::ui {

/// The 112-pixel column of CategorySidebar, addressed by row index: the rows (painted only as they come
/// into view, scrolling vertically) and an add button at the foot. Use CategorySidebar<T>.
class CategorySidebarView : public QFrame {
public:
    struct Fields {
        QStringList names;
        std::optional<int> selectedRow;
        int count = 0; ///< shown on the selected row only
        std::function<void(int)> onSelectRow;
        std::function<void()> onAdd;
        std::function<void(int)> onLongPressRow; ///< none: long presses do nothing
    };

    explicit CategorySidebarView(Fields fields, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    QToolButton* addButton() const { return m_addButton; }
    std::optional<int> selectedRow() const { return m_fields.selectedRow; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The column's surface and right-edge line and the add button, in the theme's colours.
    void applyStyle();

    Fields m_fields;
    QListView* m_list = nullptr;
    QStringListModel* m_model = nullptr;
    QToolButton* m_addButton = nullptr;
    QTimer* m_longPress = nullptr;
    int m_pressedRow = -1;
    bool m_longPressFired = false;
    bool m_styledDark = true;
};

} // namespace zq::ui
