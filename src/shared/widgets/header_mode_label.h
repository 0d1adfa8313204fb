#pragma once

#include <QLabel>

#include <functional>

namespace zq::ui {

/// A clickable header word at weight 600: accent colour when `active`, muted text colour otherwise.
/// A click calls `onTap` whether or not the label is active.
class HeaderModeLabel final : public QLabel {
public:
    HeaderModeLabel(const QString& text, bool active, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    /// The colour the text is drawn in.
    QColor textColor() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_active;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace zq::ui
