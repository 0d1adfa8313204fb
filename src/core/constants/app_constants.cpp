/*
 * Holds the program-wide constants that need code: the sub-window title built from a kind, and two
 * lists kept as function-local statics so each is built once on first use and returned by
 * reference.
 */
#include "core/constants/app_constants.h"

#include <QHash>

namespace zq {

QString AppConstants::overlayTitle(const QString& kind)
{
    static const QHash<QString, QString> names {
        { messageKind, QStringLiteral("Message") },
        { timerKind, QStringLiteral("Timer") },
        { chronoKind, QStringLiteral("Chrono") },
        { baseKind, QStringLiteral("Base") },
        { diagramKind, QStringLiteral("Diagramme") },
        { editorType,
            QString::fromUtf8("\xC3\x89"
                              "diteur") },
    };
    return QString::fromUtf8("Zelqorin \xE2\x80\x94 ") + names.value(kind, kind);
}

const QStringList& AppConstants::overlayKinds()
{
    static const QStringList kinds { messageKind, timerKind, chronoKind, baseKind, diagramKind };
    return kinds;
}

const QStringList& AppConstants::languageCodes()
{
    static const QStringList codes { QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("de"), QStringLiteral("ru"), QStringLiteral("it"), QStringLiteral("pt") };
    return codes;
}

QString AppConstants::buildLanguage() { return QStringLiteral(ZQ_UI_LANGUAGE); }

} // namespace zq
