#pragma once

namespace zq::ui {

/// A hidden overlay's sleep: payloads that come in meanwhile are kept, not presented, and the next show
/// presents the latest once.
class OverlaySleep {
public:
    bool isAsleep() const { return m_asleep; }
    void fallAsleep() { m_asleep = true; }

    /// True while asleep, noting that a payload waits for the next show.
    bool keepPayload()
    {
        if (!m_asleep)
            return false;
        m_payloadPending = true;
        return true;
    }

    /// Ends the sleep; true when a payload came in during it and is to be presented now.
    bool wake()
    {
        if (!m_asleep)
            return false;
        m_asleep = false;
        const bool pending = m_payloadPending;
        m_payloadPending = false;
        return pending;
    }

private:
    bool m_asleep = false;
    bool m_payloadPending = false;
};

} // namespace zq::ui
