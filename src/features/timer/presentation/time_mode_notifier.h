#pragma once

#include "core/constants/log_tags.h"
#include "core/constants/stored_settings.h"
#include "core/providers/stored_mode_notifier.h"
#include "features/timer/domain/time_mode.h"

#include <QObject>

namespace zq {

/// Which clock the time panel shows, stored as "timeMode". Starts as TimeMode::timer; start-up applies a
/// stored "chrono" through hydrateMode. Leaving a mode hides that clock's overlay when it is shown, without
/// waiting and without stopping the clock. Log tag "[TimeModeNotifier]".
class TimeModeNotifier final : public QObject, public StoredModeNotifier<TimeModeNotifier, TimeMode, &timeModeName> {
    Q_OBJECT
public:
    /// The countdown, the stopwatch and the database are taken from `registry` at each use.
    explicit TimeModeNotifier(ProviderRegistry& registry, QObject* parent = nullptr);

    /// Nothing for the present mode. Otherwise hides the overlay of the clock being left when it is shown
    /// (its toggle is started, not awaited), switches, and stores the new mode (the write is not awaited;
    /// a failure is logged "[TimeModeNotifier] Persist error: …" and the mode stays switched).
    void setMode(TimeMode mode);
    /// Sets the mode without storing it and without touching an overlay.
    void hydrateMode(TimeMode mode = TimeMode::chrono);

    static QString settingKey() { return Setting::timeMode.keyText(); }
    static QString tag() { return LogTag::timeModeNotifier; }

Q_SIGNALS:
    void stateChanged(zq::TimeMode mode);
};

} // namespace zq
