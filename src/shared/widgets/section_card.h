#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QVariantAnimation;

namespace zq {
class SectionCollapseNotifier;
}

namespace zq::ui {

/// A rounded card with a header (title or title control, then the actions at the right) over a body.
/// The card keeps no folded state of its own: the owner passes `isCollapsed` and toggles it in
/// `onToggleCollapse`, which a click on the header outside the actions calls. Folding and unfolding
/// animate the body's height over 200 ms; with `expandBody` the unfolded body fills the height the
/// card's parent gives it, at once. A theme put on the application restyles it.
class SectionCard final : public QFrame {
public:
    SectionCard(const QString& title, QWidget* titleWidget, const QList<QWidget*>& actions, QWidget* child,
        bool isCollapsed, std::function<void()> onToggleCollapse, bool expandBody = false, QWidget* parent = nullptr);

    /// The owner's rebuild with a new `isCollapsed`.
    void setCollapsed(bool collapsed);
    void setOnToggleCollapse(std::function<void()> onToggleCollapse);

    bool isCollapsed() const { return m_collapsed; }
    QWidget* header() const { return m_header; }
    QWidget* body() const { return m_body; }
    /// True while the header shows its bottom line (only when expanded).
    bool hasHeaderLine() const;
    /// The title label, or none when a title control was given.
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();
    void animateBody(bool collapse);

    QWidget* m_header = nullptr;
    QFrame* m_headerLine = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_titleLabel = nullptr;
    QList<QPointer<QWidget>> m_actions;
    QPointer<QVariantAnimation> m_animation;
    std::function<void()> m_onToggleCollapse;
    bool m_collapsed;
    bool m_expandBody;
    bool m_headerPressed = false;
    bool m_styledDark = false;
};

/// Ties `card` to the stored section `key`: it takes the key's folded state now and on every change,
/// and a header click toggles the key in `notifier` (which stores it).
void bindSectionCollapse(SectionCard& card, SectionCollapseNotifier& notifier, const QString& key);

} // namespace zq::ui
