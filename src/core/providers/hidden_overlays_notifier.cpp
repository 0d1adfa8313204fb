/*
 * Holds the set of hidden overlay kinds and signals each change.
 */
#include "core/providers/hidden_overlays_notifier.h"

namespace zq {

HiddenOverlaysNotifier::HiddenOverlaysNotifier(QObject* parent)
    : QObject(parent)
{
}

std::unique_ptr<HiddenOverlaysNotifier> HiddenOverlaysNotifier::create(ProviderRegistry&)
{
    return std::make_unique<HiddenOverlaysNotifier>();
}

void HiddenOverlaysNotifier::setState(QSet<QString> kinds)
{
    if (kinds == m_state)
        return;
    m_state = std::move(kinds);
    Q_EMIT stateChanged(m_state);
}

// Goes through setState, so stateChanged fires only when the set was not already empty.
void HiddenOverlaysNotifier::clear() { setState({}); }

} // namespace zq

#include "moc_hidden_overlays_notifier.cpp"
