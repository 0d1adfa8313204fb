/*
 * Shows one short message per top-level window as a child label placed at the window's bottom
 * centre. show() clears any message already there, creates and places a SnackLabel, then schedules
 * its removal through the shared DelayScheduler. The scheduler's id is stored in a dynamic
 * property on the label, and that property also marks the label as the live message. current()
 * finds the label by object name and property. clear() cancels the delay, drops the property, then
 * hides the label and deletes it later.
 */
#include "shared/widgets/snack_messages.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVariant>

namespace zq::ui {

namespace {

    constexpr int bottomGap = 24;
    constexpr int sideGap = 24;
    // current() finds the message among the window's children by this object name; the property
    // holds the scheduler id and is null once the message has ended.
    const char* const snackName = "snackMessage";
    const char* const delayProperty = "zqSnackDelay";

    std::shared_ptr<DelayScheduler>& scheduler()
    {
        // Never destroyed: its timers must not outlive the application at exit.
        static auto* instance = new std::shared_ptr<DelayScheduler>(DelayScheduler::system());
        return *instance;
    }

    /// Keeps the message at the bottom centre while its window changes size.
    class SnackLabel final : public QLabel {
    public:
        explicit SnackLabel(QWidget* window)
            : QLabel(window)
        {
            setObjectName(QLatin1String(snackName));
            setProperty("zqRole", QStringLiteral("snack"));
            setTextFormat(Qt::PlainText);
            setWordWrap(true);
            setAlignment(Qt::AlignCenter);
            setContentsMargins(16, 10, 16, 10);
            // Clicks go through the message to the widgets under it.
            setAttribute(Qt::WA_TransparentForMouseEvents);
            // Watching the window lets a resize move the message back to the bottom centre.
            window->installEventFilter(this);
        }

        void place()
        {
            QWidget* window = parentWidget();
            const QMargins m = contentsMargins();
            // For example, a 500 px window caps the width at 452; a 100 px window would give 52,
            // which is raised to 80.
            const int maxWidth = qMax(80, window->width() - 2 * sideGap);
            // A word-wrapped label asks for a narrow width: size it by its text, wrapping only at the cap.
            const int textWidth
                = fontMetrics().boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, text()).width();
            // For example, 200 px of text with 16 px side margins gives w = 234, as long as the
            // cap is at least that.
            const int w = qMin(maxWidth, textWidth + m.left() + m.right() + 2);
            // heightForWidth gives no positive height when the label has no height-for-width; the
            // size hint's height is used then.
            const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
            setGeometry((window->width() - w) / 2, window->height() - h - bottomGap, w, h);
            raise();
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == parentWidget() && event->type() == QEvent::Resize)
                place();
            return QLabel::eventFilter(watched, event);
        }
    };

    QWidget* hostOf(QWidget* from) { return from ? from->window() : nullptr; }

} // namespace

QLabel* SnackMessages::current(QWidget* from)
{
    QWidget* window = hostOf(from);
    if (!window)
        return nullptr;
    // Only direct children are searched, because SnackLabel is created with the window as its
    // parent.
    for (QLabel* label : window->findChildren<QLabel*>(QLatin1String(snackName), Qt::FindDirectChildrenOnly)) {
        // A replaced message may still wait for its deferred deletion.
        if (!label->property(delayProperty).isNull())
            return label;
    }
    return nullptr;
}

void SnackMessages::clear(QWidget* from)
{
    QLabel* shown = current(from);
    if (!shown)
        return;
    scheduler()->cancel(shown->property(delayProperty).toInt());
    // Dropping the property means a hidden label still waiting for deleteLater is no longer
    // current, and a delay callback that still runs leaves it alone.
    shown->setProperty(delayProperty, QVariant());
    shown->hide();
    shown->deleteLater();
}

void SnackMessages::show(QWidget* from, const QString& text, int durationMs)
{
    QWidget* window = hostOf(from);
    if (!window)
        return;
    // Clearing first keeps at most one live message per window.
    clear(window);
    auto* label = new SnackLabel(window);
    label->setText(text);
    label->place();
    label->show();
    // The guard becomes null if the label is deleted before the delay ends, for example with its
    // window.
    QPointer<QLabel> guard(label);
    // A negative duration is treated as zero.
    const DelayScheduler::Id id = scheduler()->schedule(qMax(0, durationMs), [guard] {
        if (guard && !guard->property(delayProperty).isNull()) {
            guard->setProperty(delayProperty, QVariant());
            guard->hide();
            guard->deleteLater();
        }
    });
    label->setProperty(delayProperty, id);
}

void SnackMessages::setScheduler(std::shared_ptr<DelayScheduler> next)
{
    // A null scheduler brings back the system one.
    scheduler() = next ? std::move(next) : DelayScheduler::system();
}

} // namespace zq::ui
