/*
 * Hosts one content widget in a margin-free column and surrounds it with eight WindowEdgeGrip
 * children, four edges and four corners, that resize the window through a MainWindowManager.
 * placeGrips lays the grips over the rim after every resize, window-state change and content
 * change, and hides them while maximised or full screen. prepare sets up the frameless window
 * before it is shown. setContent swaps the root view and deletes the previous one.
 */
#include "app/main_window_frame.h"

#include "app/main_window_manager.h"
#include "app/window_edge_grip.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::ui {

MainWindowFrame::MainWindowFrame(QWidget* parent)
    : QWidget(parent)
    , m_ownManager(std::make_unique<MainWindowManager>())
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Same order as the rectangles in placeGrips: edge i here is placed at places[i] there.
    const Qt::Edges edges[] = { Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge | Qt::LeftEdge,
        Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge };
    for (size_t i = 0; i < m_grips.size(); ++i)
        m_grips[i] = new WindowEdgeGrip(edges[i], m_ownManager.get(), this);
    placeGrips();
}

MainWindowFrame::~MainWindowFrame() = default;

void MainWindowFrame::setWindowManager(MainWindowManager* manager)
{
    // A null manager puts the frame's own one back.
    for (WindowEdgeGrip* grip : m_grips)
        grip->setManager(manager ? manager : m_ownManager.get());
}

void MainWindowFrame::closeEvent(QCloseEvent* event)
{
    // Emitted before the base handler, so listeners run while the window is still open.
    Q_EMIT closing();
    QWidget::closeEvent(event);
}

void MainWindowFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrips();
}

void MainWindowFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        placeGrips();
}

void MainWindowFrame::placeGrips()
{
    const bool resizable = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    const int w = width();
    const int h = height();
    const int b = resizeBand;
    const int c = resizeCorner;
    // Edge grips leave the corner squares free. At 440 by 720 with a 5-pixel band and 10-pixel
    // corners, the top grip is 420 by 5 at 10,0 and the top-left corner grip is 10 by 10 at 0,0.
    const QRect places[] = { { c, 0, w - 2 * c, b }, { c, h - b, w - 2 * c, b }, { 0, c, b, h - 2 * c },
        { w - b, c, b, h - 2 * c }, { 0, 0, c, c }, { w - c, 0, c, c }, { 0, h - c, c, c }, { w - c, h - c, c, c } };
    for (size_t i = 0; i < m_grips.size(); ++i) {
        m_grips[i]->setGeometry(places[i]);
        m_grips[i]->setVisible(resizable);
        // Above the content, which is added later and would otherwise cover the band.
        m_grips[i]->raise();
    }
}

void MainWindowFrame::prepare()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    resize(initialSize);
    // Uses the screen under the pointer, else the primary screen; with neither, the window keeps
    // its position.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(centredGeometry(initialSize, screen->availableGeometry()).topLeft());
    setMinimumSize(minimumWindowSize);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setWindowTitle(QStringLiteral("Zelqorin"));
}

void MainWindowFrame::showAndFocus()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindowFrame::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        // The old content is deleted, not handed back to the caller.
        delete m_content;
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
    // Re-run so the grips are raised above the newly added content.
    placeGrips();
}

QRect MainWindowFrame::centredGeometry(const QSize& size, const QRect& available)
{
    QRect rect(QPoint(0, 0), size);
    // Example: a 440 by 720 window on a 400 by 600 area at 0,0 would centre at negative
    // coordinates; the clamps below move it to 0,0.
    rect.moveCenter(available.center());
    // A screen smaller than the window: keep the top left corner (and so the title bar) on the screen.
    rect.moveLeft(std::max(available.left(), std::min(rect.left(), available.right() - size.width() + 1)));
    rect.moveTop(std::max(available.top(), std::min(rect.top(), available.bottom() - size.height() + 1)));
    return rect;
}

} // namespace zq::ui

#include "moc_main_window_frame.cpp"
