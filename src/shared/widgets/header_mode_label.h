#pragma once

#include <QLabel>

#include <functional>

namespace zq::ui {

/// A clickable header word at weight 600: accent colour when `active`, muted text colour otherwise.
/// A click calls `onTap` whether or not the label is active. A theme put on the application restyles it.
/// Tab reaches it (underlined while focused) and Space or Enter taps it; assistive tools see a checkable
/// push button named by its text, checked while active.
class HeaderModeLabel final : public QLabel {
    Q_OBJECT
public:
    HeaderModeLabel(const QString& text, bool active, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    /// The colour the text is drawn in.
    QColor textColor() const;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyStyle();
    void tap();

    bool m_active;
    std::function<void()> m_onTap;
    bool m_pressed = false;
    bool m_styledDark = false;
};

} // namespace zq::ui
