#pragma once

#include "core/constants/log_tags.h"
#include "features/common/second_ticker.h"
#include "features/common/styled_overlay_feature.h"
#include "features/timer/domain/timer_state.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;

/// The countdown: owns the TimerState, counts it down once a second on a SecondTicker, shows and feeds the
/// "timer" overlay, keeps its style (style target "timer") and its three settings ("timerPresets",
/// "timerExtendSeconds", "timerSoundEnabled"). Main thread only. Commands that do not apply in the current
/// status do nothing; none fails. Every change the overlay shows is sent as the "timer" payload.
///
/// Taken from the registry at each use: OverlayWindowPort, StyleRepository, db::AppDatabase; at build:
/// TickClock. Log tag "[TimerNotifier]".
class TimerNotifier final : public QObject, public StyledOverlayFeature {
    Q_OBJECT
public:
    /// Plays the end sound without waiting.
    using PlayEndSound = std::function<void()>;

    /// Starts the loads (style, presets, extend step, sound switch) without waiting. An empty
    /// `playEndSound` plays through SoundService::instance().
    explicit TimerNotifier(ProviderRegistry& registry, PlayEndSound playEndSound = {}, QObject* parent = nullptr);
    ~TimerNotifier() override;

    static std::unique_ptr<TimerNotifier> create(ProviderRegistry& registry);

    const TimerState& state() const { return m_state; }

    /// Unless running, and unless the duration is 0: from idle or finished the remaining seconds become the
    /// duration, from paused they stay; running, a new tick schedule (first tick one second from now).
    void start();
    /// Only while running: the ticks stop, paused.
    void pause();
    /// In every status: the ticks stop, idle with the full duration; the payload is sent even when
    /// nothing changed.
    void reset();
    /// Running or paused: remaining and duration both grow by the extend step, unless the duration would
    /// pass 5999. The tick schedule is not moved.
    void extend();
    /// In every status: the ticks stop, idle, duration and remaining = the seconds clamped to 0..5999.
    void setDuration(qint64 seconds);
    /// Not while running: the duration changes by step × 10 s (or × 60 s) when the result lies in
    /// 0..5999; then idle with remaining = duration. Otherwise nothing.
    void adjustSeconds(int step);
    void adjustMinutes(int step);

    /// Adds a preset (kept sorted) unless there are 6, the value is 0 or less, or already present; stored.
    void addPreset(qint64 seconds);
    /// Removes the preset at `index` when it exists; stored.
    void removePreset(int index);
    /// Sets the extend step unless it is 0 or less or unchanged; stored.
    void setExtendSeconds(qint64 seconds);
    /// Switches the end sound at once; stored.
    void updateSoundEnabled(bool enabled);

    /// Whether a panel shows the countdown now. Once a panel has said so, the ticks sleep while neither it
    /// nor the overlay shows the countdown, apart from the tick that finishes it; the ticks missed meanwhile
    /// are counted in at once when something shows it again, or before a command.
    void setShownOnPanel(bool shown);

    static QString tag() { return LogTag::timerNotifier; }
    static constexpr int maxPresets = 6;

Q_SIGNALS:
    void stateChanged(const zq::TimerState& state);

private:
    void setState(const TimerState& next);
    void tick(qint64 ticks);
    void updateSleep();
    void adjustDuration(qint64 delta);
    QCoro::Task<> loadPresets();
    QCoro::Task<> loadExtendSeconds();
    QCoro::Task<> loadSoundEnabled();
    QCoro::Task<std::optional<QString>> readSetting(QString key);
    QCoro::Task<> writeSetting(QString key, QString value);

    ProviderRegistry& m_registry;
    TimerState m_state;
    PlayEndSound m_playEndSound;
    SecondTicker m_ticker;
    /// Unset until a panel reports: with no panel to follow, the ticks never sleep.
    std::optional<bool> m_shownOnPanel;
};

} // namespace zq
