#pragma once

#include <QLabel>

#include <functional>

namespace zq::ui {

/// A clickable header word at weight 600: accent colour when `active`, muted text colour otherwise.
/// A click (or Space / Enter once it has the focus by Tab) calls `onTap` whether or not the label is active. A theme put on the application restyles it.
class HeaderModeLabel final : public QLabel {
public:
    HeaderModeLabel(const QString& text, bool active, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    /// The colour the text is drawn in.
    QColor textColor() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Space or Enter taps it, so the header can be worked from the keyboard.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyStyle();

    bool m_active;
    std::function<void()> m_onTap;
    bool m_pressed = false;
    bool m_styledDark = false;
};

} // namespace zq::ui
