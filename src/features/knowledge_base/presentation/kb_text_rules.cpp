/*
 * Guesses whether a knowledge-base text is still in French for the interface language and, from
 * that, whether a detail section should show it. Russian is judged by script, and any other
 * language by counting French marker words.
 */
#include "kb_text_rules.h"

#include <QRegularExpression>

#include <array>

namespace zq {

namespace {

    const QRegularExpression& cyrillicRegex()
    {
        // Built once on first use and reused on every later call; the range is the Cyrillic
        // Unicode block.
        static const QRegularExpression re(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        return re;
    }

    // The blanks and apostrophes are part of the markers: " du " must not match inside "durable".
    constexpr std::array<const char16_t*, 29> kFrenchMarkers = {
        u" d'",
        u" l'",
        u" n'",
        u" s'",
        u" qu'",
        u" du ",
        u" des ",
        u" une ",
        u" dans ",
        u" avec ",
        u" pour ",
        u" sur ",
        u" très ",
        u" après ",
        u" plusieurs ",
        u" également ",
        u" jeu ",
        u"joueur",
        u"joueuse",
        u"échecs",
        u"ouverture",
        u"championnat",
        u"classement",
        u"meilleur",
        u"mondiale",
        u"préparation",
        u"notamment",
        u"agressif",
        u"positionnel",
    };

} // namespace

bool kbSeemsUntranslated(const QString& text, const QString& language)
{
    if (language == QLatin1String("fr"))
        return false;
    if (language == QLatin1String("ru"))
        return !text.contains(cyrillicRegex());
    const QString lower = text.toLower();
    int found = 0;
    for (const char16_t* marker : kFrenchMarkers) {
        // The && skips the increment on a miss, so found counts distinct markers. Example: "Le
        // joueur d'échecs" lowers to "le joueur d'échecs", which matches " d'" and then "joueur",
        // so the result is true.
        if (lower.contains(QString::fromUtf16(marker)) && ++found >= 2)
            return true;
    }
    return false;
}

bool kbShowSection(const std::optional<QString>& text, const QString& language)
{
    return text.has_value() && !text->isEmpty() && !kbSeemsUntranslated(*text, language);
}

} // namespace zq
