#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QVBoxLayout;

namespace zq::ui {

/// The main window: a frameless top-level window with a transparent background whose pages draw their own
/// surface and title bar area. It holds one content widget (the root view).
class MainWindowFrame final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize initialSize { 440, 720 };
    static constexpr QSize minimumWindowSize { 380, 640 };

    explicit MainWindowFrame(QWidget* parent = nullptr);

    /// The main window's options, in this order: no native title bar, out of full-screen, maximised and
    /// minimised states, 440 by 720, centred on the available area of the screen under the pointer, a
    /// minimum of 380 by 640, a transparent background, the title "Zelqorin". Call before the first show.
    void prepare();
    /// Shows the window (restored when minimised), raises and activates it, and gives it the focus.
    void showAndFocus();

    /// Replaces the content; the frame takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    /// A rectangle of `size` centred in `available`, moved inside it where it fits.
    static QRect centredGeometry(const QSize& size, const QRect& available);

private:
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};

} // namespace zq::ui
