/*
 * Builds the custom title bar: a stretching leading area followed by minimise, maximise-or-restore
 * and close buttons, each click handed to the window manager. The bar filters the leading area's
 * mouse events and feeds presses, moves and releases to a DragStart. The DragStart calls startMove
 * once the pointer has travelled. startMove tries the system move and otherwise switches to a
 * manual move that follows the pointer. The bar also filters its top-level window, found again on
 * each show, so that a state change refreshes the buttons' tooltips and accessible names.
 */
#include "app/window_title_bar_area.h"

#include "app/main_screen/window_button.h"
#include "app/main_window_manager.h"
#include "core/l10n/accessible_names.h"
#include "core/l10n/tr.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QShowEvent>

#include <utility>

namespace zq::ui {

WindowTitleBarArea::WindowTitleBarArea(MainWindowManager& manager, bool dark, QString lang, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_lang(std::move(lang))
    , m_leading(new QWidget(this))
    , m_minimize(new WindowButton(MaterialIcons::remove, dark, false, this))
    , m_maximize(new WindowButton(MaterialIcons::cropSquare, dark, false, this))
    , m_close(new WindowButton(MaterialIcons::close, dark, true, this))
    , m_drag(this, [this](QPoint at, bool askSystem) { return startMove(at, askSystem); })
{
    setObjectName(QStringLiteral("windowTitleBarArea"));
    setFixedHeight(barHeight);
    m_leading->setObjectName(QStringLiteral("titleDragArea"));
    m_leading->installEventFilter(this);
    m_minimize->setObjectName(QStringLiteral("minimizeButton"));
    m_maximize->setObjectName(QStringLiteral("maximizeButton"));
    m_close->setObjectName(QStringLiteral("closeButton"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch 1 gives the leading area every pixel the buttons leave, which pins the three buttons
    // to the right end.
    row->addWidget(m_leading, 1);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);

    connect(m_minimize, &QAbstractButton::clicked, this, [this] { m_manager.minimize(window()); });
    connect(m_maximize, &QAbstractButton::clicked, this, [this] { m_manager.toggleMaximized(window()); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_manager.close(window()); });
    // Fills the texts once now. Before the bar is placed in a window, window() can be the bar
    // itself, so showEvent and state changes refresh the texts later.
    syncTexts();
}

void WindowTitleBarArea::setDark(bool dark)
{
    m_minimize->setDark(dark);
    m_maximize->setDark(dark);
    m_close->setDark(dark);
}

void WindowTitleBarArea::setLanguage(const QString& lang)
{
    m_lang = lang;
    syncTexts();
}

void WindowTitleBarArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the top-level window receives state changes; the bar may have moved to another one.
    if (m_watchedWindow != window()) {
        // The old window no longer hosts the bar, so its filter is removed; otherwise its state
        // changes would keep resyncing the texts.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    syncTexts();
}

bool WindowTitleBarArea::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the drag area is decided by handleDragAreaEvent alone; the base filter is
    // never reached for it.
    if (watched == m_leading)
        return handleDragAreaEvent(event);
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        syncTexts();
    return QWidget::eventFilter(watched, event);
}

bool WindowTitleBarArea::handleDragAreaEvent(QEvent* event)
{
    // Presses on the logo and name labels are ignored by them and arrive here too.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_drag.press(mouse->globalPosition().toPoint());
        m_manualMove = false;
        // The press is consumed, but no move starts yet; DragStart waits for the pointer to
        // travel.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        if (m_manualMove) {
            // The grab offset keeps the pointer on the same spot of the window. For example,
            // pressed 100 px right of the window's left edge, the edge stays 100 px left of the
            // pointer.
            window()->move(global - m_grabOffset);
            return true;
        }
        // The move starts only once the pointer travels, so a double click still reaches us.
        return m_drag.move(global);
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_drag.release();
        m_manualMove = false;
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // A double click ends any pending drag before toggling, so a following move cannot
        // continue a drag from the first click.
        m_drag.release();
        m_manualMove = false;
        m_manager.toggleMaximized(window());
        return true;
    default:
        return false;
    }
}

bool WindowTitleBarArea::startMove(QPoint at, bool askSystem)
{
    QWidget* top = window();
    // The system is tried only when DragStart allows it. If the manager declines, the move is done
    // here.
    if (askSystem && m_manager.startSystemMove(top))
        return true;
    m_manualMove = true;
    // The offset is taken from the window's position at this moment. For example, a press at
    // (300,210) with the window at (200,200) gives (100,10), and the pointer at (350,260) then
    // puts the window at (250,250).
    m_grabOffset = m_drag.pressedAt() - top->pos();
    top->move(at - m_grabOffset);
    return false;
}

void WindowTitleBarArea::syncTexts()
{
    // The maximise button's text follows the current state: restore while the window is maximised,
    // maximise otherwise.
    const QString maximizeTip
        = zq::accessibleName(window()->isMaximized() ? QStringLiteral("restore") : QStringLiteral("maximize"), m_lang);
    const QString minimizeTip = zq::accessibleName(QStringLiteral("minimize"), m_lang);
    const QString closeTip = zq::tr(QStringLiteral("close"), m_lang);
    const std::pair<WindowButton*, QString> tips[]
        = { { m_minimize, minimizeTip }, { m_maximize, maximizeTip }, { m_close, closeTip } };
    // Each button gets the same text as both its tooltip and its accessible name.
    for (const auto& [button, tip] : tips) {
        button->setToolTip(tip);
        button->setAccessibleName(tip);
    }
}

} // namespace zq::ui

#include "moc_window_title_bar_area.cpp"
