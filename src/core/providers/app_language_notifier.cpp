/*
 * Holds the interface language and emits stateChanged when hydrate replaces it.
 */
#include "core/providers/app_language_notifier.h"

namespace zq {

AppLanguageNotifier::AppLanguageNotifier(QString buildLanguage, QObject* parent)
    : QObject(parent)
    , m_buildLanguageFixed(AppConstants::languageCodes().contains(buildLanguage))
    , m_state(m_buildLanguageFixed ? std::move(buildLanguage) : QStringLiteral("fr"))
{
}

std::unique_ptr<AppLanguageNotifier> AppLanguageNotifier::create(ProviderRegistry&)
{
    return std::make_unique<AppLanguageNotifier>();
}

void AppLanguageNotifier::hydrate(const QString& code)
{
    if (m_buildLanguageFixed)
        return;
    if (!AppConstants::languageCodes().contains(code) || code == m_state)
        return;
    m_state = code;
    Q_EMIT stateChanged(m_state);
}

} // namespace zq

#include "moc_app_language_notifier.cpp"
