#pragma once

#include "multi_window/multi_window_clock.h"

#include <QString>

#include <chrono>
#include <memory>

class QObject;

namespace zq::mw {

/// The host's lines about the strangers it refuses, bounded whatever a stranger does: one line each, up to
/// linesPerSecond in a second; past that, one line every summaryInterval that counts the strangers refused
/// meanwhile, until an interval passes without one.
class StrangerLog {
public:
    static constexpr int linesPerSecond = 5;
    static constexpr std::chrono::milliseconds summaryInterval { 10000 };

    /// `context` ends the pending summary when destroyed.
    StrangerLog(std::shared_ptr<MultiWindowClock> clock, QObject* context);

    void setClock(std::shared_ptr<MultiWindowClock> clock) { m_clock = std::move(clock); }

    /// One stranger refused, and why.
    void refused(const QString& why);

private:
    void summarize();

    std::shared_ptr<MultiWindowClock> m_clock;
    QObject* m_context;
    std::chrono::milliseconds m_secondStart { 0 };
    int m_linesThisSecond = 0;
    bool m_counting = false;
    int m_uncounted = 0;
};

} // namespace zq::mw
