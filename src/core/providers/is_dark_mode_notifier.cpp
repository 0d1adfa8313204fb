/*
 * Holds the dark-mode flag and emits stateChanged only when setState changes it; create ignores
 * the registry.
 */
#include "core/providers/is_dark_mode_notifier.h"

namespace zq {

IsDarkModeNotifier::IsDarkModeNotifier(QObject* parent)
    : QObject(parent)
{
}

std::unique_ptr<IsDarkModeNotifier> IsDarkModeNotifier::create(ProviderRegistry&)
{
    return std::make_unique<IsDarkModeNotifier>();
}

void IsDarkModeNotifier::setState(bool isDark)
{
    if (isDark == m_state)
        return;
    m_state = isDark;
    Q_EMIT stateChanged(m_state);
}

} // namespace zq

#include "moc_is_dark_mode_notifier.cpp"
