#include "core/l10n/qt_translations.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace zq {

bool installQtTranslations(const QString& lang)
{
    static QPointer<QTranslator> installed;
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // English is the toolkit's own language: there is no catalogue to load.
    if (lang == QLatin1String("en"))
        return true;
    auto* translator = new QTranslator(app);
#ifdef Q_OS_WIN
    // No system Qt there: the program carries the catalogues in its resources.
    const QString folder = QStringLiteral(":/i18n");
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (!translator->load(QLocale(lang), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        logLine(LogTag::zelqorin + QStringLiteral(" No toolkit translations for \"%1\" in %2").arg(lang, folder));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace zq
