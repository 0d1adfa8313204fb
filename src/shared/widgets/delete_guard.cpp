#include "shared/widgets/delete_guard.h"

#include "core/utils/spawn.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace zq::ui {

namespace {

    /// Sees every pointer move of the application, and stops none: a widget without mouse tracking gets
    /// no moves, but the application's filters do.
    class PointerMoves final : public QObject {
    public:
        PointerMoves(std::function<void(QPointF, quint64)> onMove, QObject* parent)
            : QObject(parent)
            , m_onMove(std::move(onMove))
        {
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::MouseMove) {
                const auto* move = static_cast<QMouseEvent*>(event);
                m_onMove(move->globalPosition(), move->timestamp());
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void(QPointF, quint64)> m_onMove;
    };

} // namespace

DeleteGuard::DeleteGuard(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }))
    , m_moves(new PointerMoves([this](QPointF at, quint64 timestamp) { pointerMoved(at, timestamp); }, this))
{
}

void DeleteGuard::guard(QWidget* control)
{
    if (control)
        control->installEventFilter(this);
}

bool DeleteGuard::start(std::function<QCoro::Task<>()> remove, QString tag, QString operation)
{
    if (m_running || !remove)
        return false;
    const QString action = m_repeatOf ? m_repeatOf() : QString();
    if (m_repeatOf && !m_pendingPress && isQuickRepeat(action))
        return false;
    m_running = true;
    m_runningAs = action;
    m_endedAt.reset();
    const std::optional<Press> pressedAt = std::exchange(m_pendingPress, std::nullopt);
    if (pressedAt) {
        watchMovesFrom(*pressedAt);
    } else {
        // Started from the keyboard or an assistive tool: no pointer waits over what comes next.
        m_stillAt.reset();
        stopWatchingMoves();
    }
    zq::spawn(track(remove(), pressedAt.has_value()), std::move(tag), std::move(operation));
    return true;
}

QCoro::Task<> DeleteGuard::track(QCoro::Task<> remove, bool pressed)
{
    const QPointer<DeleteGuard> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(remove);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->finish(pressed);
    if (failure)
        std::rethrow_exception(failure);
}

void DeleteGuard::finish(bool pressed)
{
    m_running = false;
    if (m_repeatOf) {
        m_lastEndedAt = m_clock();
        m_lastDone = m_runningAs;
    }
    // The reload has put the next row in place: the interval counts from here. A pointer that moved
    // away meanwhile has already dropped m_stillAt.
    if (pressed && m_stillAt)
        m_endedAt = m_clock();
}

bool DeleteGuard::takesPressAt(QPointF global, quint64 timestamp) const
{
    if (m_running)
        return false;
    if (!m_stillAt || !m_endedAt || !isNear(global, m_stillAt->at) || stillTimeIsOver(timestamp))
        return true;
    return m_repeatOf && m_repeatOf() != m_lastDone;
}

bool DeleteGuard::isQuickRepeat(const QString& action) const
{
    return m_lastEndedAt && action == m_lastDone
        && m_clock() - *m_lastEndedAt
        < std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

bool DeleteGuard::stillTimeIsOver(quint64 timestamp) const
{
    using namespace std::chrono;
    if (!m_endedAt || !m_stillAt)
        return false;
    const auto interval = milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (m_clock() - *m_endedAt < interval)
        return false;
    // The clock tells when the interface thread got here, which after a reload that built a new page can be
    // long after the user pressed. The platform dates each event: the end lies as far after the starting
    // press as the clock saw, so an event made within the interval of it is inside the window however late
    // it is handled. An event dated before the starting press shares no time base with it.
    if (timestamp < m_stillAt->timestamp)
        return true;
    const auto sincePress = milliseconds(timestamp - m_stillAt->timestamp);
    return sincePress - (*m_endedAt - m_stillAt->handledAt) >= interval;
}

bool DeleteGuard::isNear(QPointF a, QPointF b)
{
    // As Qt tells a double click from two clicks: a move within the distance on each axis is no move.
    const qreal distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    return qAbs(a.x() - b.x()) <= distance && qAbs(a.y() - b.y()) <= distance;
}

void DeleteGuard::watchMovesFrom(const Press& press)
{
    m_stillAt = press;
    if (m_watchingMoves)
        return;
    QCoreApplication::instance()->installEventFilter(m_moves);
    m_watchingMoves = true;
}

void DeleteGuard::stopWatchingMoves()
{
    if (!m_watchingMoves)
        return;
    QCoreApplication::instance()->removeEventFilter(m_moves);
    m_watchingMoves = false;
}

void DeleteGuard::pointerMoved(QPointF at, quint64 timestamp)
{
    // A move without the platform's date is Qt's own, sent when the widget under a still pointer changed: it
    // says nothing of when the hand moved, so only its place counts.
    if (m_stillAt && isNear(at, m_stillAt->at) && (timestamp == 0 || !stillTimeIsOver(timestamp)))
        return;
    m_stillAt.reset();
    m_endedAt.reset();
    stopWatchingMoves();
}

bool DeleteGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!takesPressAt(press->globalPosition(), press->timestamp()))
            return true;
        m_pendingPress = Press { press->globalPosition(), press->timestamp(), m_clock() };
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_pendingPress) {
            // The click, and the start() it makes, come inside this release; a press that made none
            // must not stand for a later start from the keyboard.
            QTimer::singleShot(0, this, [this] { m_pendingPress.reset(); });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zq::ui
