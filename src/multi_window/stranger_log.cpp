/*
 * Bounds the host's refusal lines: refused() logs one line per stranger, up to linesPerSecond in a
 * one-second window, then switches to counting and schedules summarize(). summarize() logs the
 * count every summaryInterval and stops counting after an interval with no refusals.
 */
#include "multi_window/stranger_log.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"

namespace zq::mw {

StrangerLog::StrangerLog(std::shared_ptr<MultiWindowClock> clock, QObject* context)
    : m_clock(std::move(clock))
    , m_context(context)
{
}

void StrangerLog::refused(const QString& why)
{
    if (!m_counting) {
        const auto now = m_clock->now();
        // A window starts at the first line or once a second has passed; e.g. the sixth refusal
        // within one second starts the counting.
        if (m_linesThisSecond == 0 || now - m_secondStart >= std::chrono::seconds(1)) {
            m_secondStart = now;
            m_linesThisSecond = 0;
        }
        if (m_linesThisSecond < linesPerSecond) {
            ++m_linesThisSecond;
            logLine(LogTag::multiWindow + QStringLiteral(" Refused connection: ") + why);
            return;
        }
        m_counting = true;
        m_clock->callAfter(summaryInterval, m_context, [this] { summarize(); });
    }
    ++m_uncounted;
}

void StrangerLog::summarize()
{
    if (m_uncounted == 0) {
        m_counting = false;
        m_linesThisSecond = 0;
        return;
    }
    logLine(LogTag::multiWindow + QStringLiteral(" Refused %1 more connections without a line each").arg(m_uncounted));
    m_uncounted = 0;
    m_clock->callAfter(summaryInterval, m_context, [this] { summarize(); });
}

} // namespace zq::mw
