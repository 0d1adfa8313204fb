#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <memory>

class QVBoxLayout;

namespace zq {
class MainWindowManager;
}

namespace zq::ui {

class WindowEdgeGrip;

/// The main window: a frameless top-level window with a transparent background whose pages draw their own
/// surface and title bar area. It holds one content widget (the root view). A band of `resizeBand` pixels
/// along its edges and corners resizes it (not while maximised or full screen).
class MainWindowFrame final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize initialSize { 440, 720 };
    static constexpr QSize minimumWindowSize { 380, 640 };
    static constexpr int resizeBand = 5;
    static constexpr int resizeCorner = 10;

    explicit MainWindowFrame(QWidget* parent = nullptr);
    ~MainWindowFrame() override;

    /// The main window's options, in this order: no native title bar, out of full-screen, maximised and
    /// minimised states, 440 by 720, centred on the available area of the screen under the pointer, a
    /// minimum of 380 by 640, a transparent background, the title "Zelqorin". Call before the first show.
    void prepare();
    /// Shows the window (restored when minimised), raises and activates it, and gives it the focus.
    void showAndFocus();

    /// Replaces the content; the frame takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    /// Who performs the resizes; none keeps a plain MainWindowManager of the frame's own.
    void setWindowManager(MainWindowManager* manager);
    const std::array<WindowEdgeGrip*, 8>& edgeGrips() const { return m_grips; }

    /// A rectangle of `size` centred in `available`, moved inside it where it fits.
    static QRect centredGeometry(const QSize& size, const QRect& available);

Q_SIGNALS:
    /// The window got a close request (its close button, the window manager), before it closes; the
    /// sub-windows still run.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeGrips();

    std::unique_ptr<MainWindowManager> m_ownManager;
    std::array<WindowEdgeGrip*, 8> m_grips {};
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};

} // namespace zq::ui
