#pragma once

#include "core/constants/log_tags.h"
#include "features/chrono/domain/chrono_state.h"
#include "features/common/second_ticker.h"
#include "features/common/styled_overlay_feature.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class ProviderRegistry;

/// The stopwatch: owns the ChronoState, counts up once a second on a SecondTicker to at most 5999, shows
/// and feeds the "chrono" overlay and keeps its style (style target "chrono"). Independent of the
/// countdown: both can run at once. Main thread only; no command fails. Log tag "[ChronoNotifier]".
class ChronoNotifier final : public QObject, public StyledOverlayFeature {
    Q_OBJECT
public:
    /// Starts the style load without waiting.
    explicit ChronoNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~ChronoNotifier() override;

    static std::unique_ptr<ChronoNotifier> create(ProviderRegistry& registry);

    const ChronoState& state() const { return m_state; }

    /// Unless running: from idle the reading starts at 0, from paused it stays; a new tick schedule.
    void start();
    /// Only while running: the ticks stop, paused.
    void pause();
    /// In every status: the ticks stop, idle at 0; the payload is sent even when nothing changed.
    void reset();

    /// Whether a panel shows the stopwatch now. Once a panel has said so, the ticks sleep while neither it
    /// nor the overlay shows the stopwatch, apart from the tick that stops it at its limit; the ticks
    /// missed meanwhile are counted in at once when something shows it again, or before a command.
    void setShownOnPanel(bool shown);

    static QString tag() { return LogTag::chronoNotifier; }

Q_SIGNALS:
    void stateChanged(const zq::ChronoState& state);

private:
    void setState(const ChronoState& next);
    void tick(qint64 ticks);
    void updateSleep();

    ChronoState m_state;
    SecondTicker m_ticker;
    /// Unset until a panel reports: with no panel to follow, the ticks never sleep.
    std::optional<bool> m_shownOnPanel;
};

} // namespace zq
