#include "app/main_window_frame.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::ui {

MainWindowFrame::MainWindowFrame(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void MainWindowFrame::prepare()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    resize(initialSize);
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
        delete m_content;
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

QRect MainWindowFrame::centredGeometry(const QSize& size, const QRect& available)
{
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(available.center());
    // A screen smaller than the window: keep the top left corner (and so the title bar) on the screen.
    rect.moveLeft(std::max(available.left(), std::min(rect.left(), available.right() - size.width() + 1)));
    rect.moveTop(std::max(available.top(), std::min(rect.top(), available.bottom() - size.height() + 1)));
    return rect;
}

} // namespace zq::ui
