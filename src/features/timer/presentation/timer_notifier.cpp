/*
 * Runs the countdown. It holds a TimerState, drives it with the registry's tick clock, resyncs the
 * overlay and keeps the presets, extend step and sound flag in the settings database. Every change
 * is a copyWith passed to setState, which drops an equal state, emits stateChanged and rechecks
 * whether the ticker may sleep. Count-changing commands then call resyncOverlay, and settings
 * changes spawn a write without waiting. Construction starts the style load and three settings
 * reads, and each read applies its value only if the notifier still exists.
 */
#include "features/timer/presentation/timer_notifier.h"

#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/timer/data/timer_settings.h"
#include "shared/services/sound_service.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace zq {

TimerNotifier::TimerNotifier(ProviderRegistry& registry, PlayEndSound playEndSound, QObject* parent)
    : QObject(parent)
    , StyledOverlayFeature(registry, this, AppConstants::timerKind, tag(), m_state,
          std::function<void(const TimerState&)>([this](const TimerState& next) { setState(next); }))
    , m_registry(registry)
    , m_playEndSound(playEndSound ? std::move(playEndSound) : PlayEndSound([] {
        spawn(SoundService::instance().playTimerEnd(), tag(), QStringLiteral("playTimerEnd"));
    }))
    , m_ticker(registry.get<TickClock>())
{
    m_style.startLoad();
    spawn(loadPresets(), tag(), QStringLiteral("loadPresets"));
    spawn(loadExtendSeconds(), tag(), QStringLiteral("loadExtendSeconds"));
    spawn(loadSoundEnabled(), tag(), QStringLiteral("loadSoundEnabled"));
}

TimerNotifier::~TimerNotifier() { m_ticker.stop(); }

std::unique_ptr<TimerNotifier> TimerNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<TimerNotifier>(registry);
}

void TimerNotifier::setState(const TimerState& next)
{
    // An equal state emits nothing and leaves the ticker's sleep as it is.
    if (next == m_state)
        return;
    m_state = next;
    Q_EMIT stateChanged(m_state);
    updateSleep();
}

void TimerNotifier::setShownOnPanel(bool shown)
{
    // m_shownOnPanel is optional; until this is first called, the panel counts as showing the
    // count.
    m_shownOnPanel = shown;
    updateSleep();
}

void TimerNotifier::updateSleep()
{
    // A stopped ticker has nothing to wake or put to sleep.
    if (!m_ticker.isRunning())
        return;
    if (m_state.isOverlayVisible || m_shownOnPanel.value_or(true))
        m_ticker.wake();
    else
        m_ticker.sleep(m_state.remainingSeconds); // the tick that finishes still comes on time
}

void TimerNotifier::start()
{
    // A running countdown is left alone, and a zero duration cannot start.
    if (m_state.status == TimerStatus::running || m_state.durationSeconds == 0)
        return;
    // A paused count resumes from its remaining seconds. Idle or finished restarts from the full
    // duration, so a finished 5:00 starts again at 300.
    if (m_state.status == TimerStatus::paused)
        setState(m_state.copyWith({ .status = TimerStatus::running }));
    else
        setState(m_state.copyWith({ .remainingSeconds = m_state.durationSeconds, .status = TimerStatus::running }));
    // tick takes however many ticks arrive at once and subtracts them all.
    m_ticker.start([this](qint64 ticks) { tick(ticks); });
    // Needed here because setState's updateSleep ran while the ticker was still stopped and
    // returned early.
    updateSleep();
    resyncOverlay();
}

void TimerNotifier::pause()
{
    if (m_state.status != TimerStatus::running)
        return;
    // Catching up may deliver pending ticks that finish the countdown. If they do, the check below
    // drops the pause and the status stays finished.
    m_ticker.catchUp();
    if (m_state.status != TimerStatus::running)
        return;
    m_ticker.stop();
    setState(m_state.copyWith({ .status = TimerStatus::paused }));
    resyncOverlay();
}

void TimerNotifier::reset()
{
    m_ticker.stop();
    setState(m_state.copyWith({ .remainingSeconds = m_state.durationSeconds, .status = TimerStatus::idle }));
    resyncOverlay();
}

void TimerNotifier::extend()
{
    // Pending ticks come first, so the step adds to an up-to-date count, and a countdown they
    // finish is not extended.
    if (m_state.status == TimerStatus::running)
        m_ticker.catchUp();
    if (m_state.status != TimerStatus::running && m_state.status != TimerStatus::paused)
        return;
    const qint64 duration = qint64(m_state.durationSeconds) + m_state.extendSeconds;
    const qint64 remaining = qint64(m_state.remainingSeconds) + m_state.extendSeconds;
    // The extend is refused whole rather than clamped: 5950 + 60 = 6010 changes nothing. Remaining
    // stays at or below the duration because both grow by the same step.
    if (duration > TimerState::maxSeconds)
        return;
    setState(m_state.copyWith({ .durationSeconds = duration, .remainingSeconds = remaining }));
    resyncOverlay();
}

void TimerNotifier::setDuration(qint64 seconds)
{
    // Any status becomes idle at the new duration. copyWith clamps it, so 7000 gives 5999 and a
    // negative value gives 0.
    m_ticker.stop();
    setState(
        m_state.copyWith({ .durationSeconds = seconds, .remainingSeconds = seconds, .status = TimerStatus::idle }));
    resyncOverlay();
}

// One step is 10 seconds, so a step of -1 subtracts 10.
void TimerNotifier::adjustSeconds(int step) { adjustDuration(qint64(step) * 10); }

void TimerNotifier::adjustMinutes(int step) { adjustDuration(qint64(step) * 60); }

void TimerNotifier::adjustDuration(qint64 delta)
{
    // Refused while running; a paused or finished count becomes idle at the new full duration.
    if (m_state.status == TimerStatus::running)
        return;
    const qint64 duration = qint64(m_state.durationSeconds) + delta;
    // An out-of-range result is refused, not clamped: 30 seconds minus one minute changes nothing.
    if (duration < 0 || duration > TimerState::maxSeconds)
        return;
    setState(
        m_state.copyWith({ .durationSeconds = duration, .remainingSeconds = duration, .status = TimerStatus::idle }));
    resyncOverlay();
}

void TimerNotifier::tick(qint64 ticks)
{
    // For example, remaining 5 with 3 ticks leaves 2. With 5 or more ticks the countdown finishes
    // at 0.
    if (m_state.remainingSeconds > ticks) {
        setState(m_state.copyWith({ .remainingSeconds = m_state.remainingSeconds - ticks }));
    } else {
        // Stopped before setState, so that setState's updateSleep sees a stopped ticker and leaves
        // it alone.
        m_ticker.stop();
        setState(m_state.copyWith({ .remainingSeconds = 0, .status = TimerStatus::finished }));
        // The sound flag is read from the state just set.
        if (m_state.soundEnabled)
            m_playEndSound();
    }
    resyncOverlay();
}

void TimerNotifier::addPreset(qint64 seconds)
{
    const auto& presets = m_state.presets;
    // The list holds at most maxPresets entries, and a zero or negative length is ignored.
    if (presets.size() >= maxPresets || seconds <= 0)
        return;
    // Presets are durations; a value beyond the longest one could never be chosen as itself.
    const int value = int(std::min<qint64>(seconds, TimerState::maxSeconds));
    // The duplicate check comes after the clamp, so 7000 is refused when 5999 is already a preset.
    if (presets.contains(value))
        return;
    auto next = presets;
    next << value;
    std::sort(next.begin(), next.end());
    setState(m_state.copyWith({ .presets = next }));
    // The written text is encoded from the state just set, so the database holds the same list.
    spawn(writeSetting(TimerSettings::presetsKey(), TimerSettings::encodePresets(m_state.presets)), tag(),
        QStringLiteral("persistPresets"));
}

void TimerNotifier::removePreset(int index)
{
    // An index outside the list changes nothing and writes nothing.
    if (index < 0 || index >= m_state.presets.size())
        return;
    auto next = m_state.presets;
    next.removeAt(index);
    setState(m_state.copyWith({ .presets = next }));
    spawn(writeSetting(TimerSettings::presetsKey(), TimerSettings::encodePresets(m_state.presets)), tag(),
        QStringLiteral("persistPresets"));
}

void TimerNotifier::setExtendSeconds(qint64 seconds)
{
    // Two checks: against the raw value and then against the clamped one. With a step of 5999, a
    // request of 8000 clamps to 5999 and writes nothing.
    if (seconds <= 0 || seconds == m_state.extendSeconds)
        return;
    const int value = int(std::min<qint64>(seconds, TimerState::maxSeconds));
    if (value == m_state.extendSeconds)
        return;
    setState(m_state.copyWith({ .extendSeconds = value }));
    spawn(writeSetting(TimerSettings::extendSecondsKey(), TimerSettings::encodeExtendSeconds(m_state.extendSeconds)),
        tag(), QStringLiteral("persistExtendSeconds"));
}

void TimerNotifier::updateSoundEnabled(bool enabled)
{
    // The write is spawned even when the flag is unchanged and setState drops the equal state.
    setState(m_state.copyWith({ .soundEnabled = enabled }));
    spawn(writeSetting(TimerSettings::soundEnabledKey(), TimerSettings::encodeSoundEnabled(enabled)), tag(),
        QStringLiteral("persistSoundEnabled"));
}

QCoro::Task<> TimerNotifier::loadPresets()
{
    // self goes null if the notifier is destroyed during the wait. No stored text keeps the
    // default.
    const QPointer<TimerNotifier> self(this);
    auto read = readSetting(TimerSettings::presetsKey());
    const auto text = co_await std::move(read);
    if (!self || !text)
        co_return;
    // A throw from decodePresets ends the task and leaves the presets as they were; an empty
    // decoded list also leaves them.
    if (const auto presets = TimerSettings::decodePresets(*text))
        setState(m_state.copyWith({ .presets = *presets }));
}

QCoro::Task<> TimerNotifier::loadExtendSeconds()
{
    const QPointer<TimerNotifier> self(this);
    auto read = readSetting(TimerSettings::extendSecondsKey());
    const auto text = co_await std::move(read);
    if (!self || !text)
        co_return;
    if (const auto seconds = TimerSettings::decodeExtendSeconds(*text))
        setState(m_state.copyWith({ .extendSeconds = *seconds }));
}

QCoro::Task<> TimerNotifier::loadSoundEnabled()
{
    const QPointer<TimerNotifier> self(this);
    auto read = readSetting(TimerSettings::soundEnabledKey());
    const auto text = co_await std::move(read);
    if (!self || !text)
        co_return;
    // Any stored text other than exactly "true" turns the sound off.
    setState(m_state.copyWith({ .soundEnabled = TimerSettings::decodeSoundEnabled(*text) }));
}

QCoro::Task<std::optional<QString>> TimerNotifier::readSetting(QString key)
{
    // Touches `this` only before the wait.
    auto& database = m_registry.get<db::AppDatabase>();
    // The query receives its own copy of the key through the lambda.
    auto read = database.run([key = std::move(key)](db::AppDatabase& d) { return d.settingsDao.getValue(key); });
    co_return co_await read;
}

QCoro::Task<> TimerNotifier::writeSetting(QString key, QString value)
{
    auto& database = m_registry.get<db::AppDatabase>();
    auto written = database.run(
        [key = std::move(key), value = std::move(value)](db::AppDatabase& d) { d.settingsDao.setValue(key, value); });
    // The task ends only once the database has run the write.
    co_await written;
}

} // namespace zq

#include "moc_timer_notifier.cpp"
