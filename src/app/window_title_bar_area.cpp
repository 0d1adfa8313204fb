#include "app/window_title_bar_area.h"

#include "core/l10n/tr.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QWindow>

namespace zq::ui {

namespace {
    // Code points of the Material Icons font.
    constexpr char16_t kMinimize = 0xE931;
    constexpr char16_t kMaximize = 0xE3C6;
    constexpr char16_t kRestore = 0xE3E0;
    constexpr char16_t kClose = 0xE5CD;

    QToolButton* windowButton(char16_t glyph, const QString& tip, QWidget* parent)
    {
        auto* button = new QToolButton(parent);
        QFont font(QStringLiteral("Material Icons"));
        font.setPixelSize(18);
        button->setFont(font);
        button->setText(QString(QChar(glyph)));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(36, 32);
        return button;
    }
}

WindowTitleBarArea::WindowTitleBarArea(QString lang, QWidget* parent)
    : QWidget(parent)
    , m_leading(new QWidget(this))
{
    setObjectName(QStringLiteral("windowTitleBarArea"));
    setProperty("zqRole", QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(barHeight);

    // The text table has no words for these two; English is what the platforms show there.
    m_minimize = windowButton(kMinimize, QStringLiteral("Minimize"), this);
    m_maximize = windowButton(kMaximize, QStringLiteral("Maximize"), this);
    m_close = windowButton(kClose, zq::tr(QStringLiteral("close"), lang), this);
    m_close->setObjectName(QStringLiteral("windowCloseButton"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(0);
    row->addWidget(m_leading, 1);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);

    connect(m_minimize, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximize, &QToolButton::clicked, this, [this] { toggleMaximized(); });
    connect(m_close, &QToolButton::clicked, this, [this] { window()->close(); });
}

void WindowTitleBarArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The window manager moves the window; a plain press without movement does nothing.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowTitleBarArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        toggleMaximized();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void WindowTitleBarArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The top-level window alone receives state changes.
    window()->installEventFilter(this);
    syncMaximizeButton();
}

bool WindowTitleBarArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowStateChange)
        syncMaximizeButton();
    return QWidget::eventFilter(watched, event);
}

void WindowTitleBarArea::toggleMaximized()
{
    QWidget* top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
    syncMaximizeButton();
}

void WindowTitleBarArea::syncMaximizeButton()
{
    const bool maximized = window()->isMaximized();
    const QString tip = maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize");
    m_maximize->setText(QString(QChar(maximized ? kRestore : kMaximize)));
    m_maximize->setToolTip(tip);
    m_maximize->setAccessibleName(tip);
}

} // namespace zq::ui
