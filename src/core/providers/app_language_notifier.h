#pragma once

#include "core/constants/app_constants.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zq {

class ProviderRegistry;

/// The interface language, one of AppConstants::languageCodes(). It starts as the build-time language
/// when that is one of the seven codes, else "fr"; only `hydrate` changes it, and only when the build
/// fixes no valid language.
class AppLanguageNotifier final : public QObject {
    Q_OBJECT
public:
    /// `buildLanguage` is the build-time language; tests pass another to reach both rules.
    explicit AppLanguageNotifier(QString buildLanguage = AppConstants::buildLanguage(), QObject* parent = nullptr);

    static std::unique_ptr<AppLanguageNotifier> create(ProviderRegistry& registry);

    const QString& state() const { return m_state; }

    /// Applies the stored "kbLanguage": ignored while the build language is one of the seven codes;
    /// otherwise a code of the seven that differs from the state replaces it, anything else is ignored.
    void hydrate(const QString& code);

Q_SIGNALS:
    void stateChanged(const QString& code);

private:
    bool m_buildLanguageFixed = false;
    QString m_state;
};

} // namespace zq
