/*
 * Turns players and tournaments into the display strings of the knowledge-base cards and list
 * rows, their plain-text copies, and the values of the player dialog. Small helpers join non-empty
 * parts with a middle dot, split comma-separated titles and filter typed characters. The dialog's
 * title list is built once and drives both the primary-title lookup and the title merge on edit.
 */
#include "kb_card_rules.h"

#include "core/l10n/tr.h"
#include "kb_text_rules.h"

namespace zq {

namespace {

    // Separator between parts of a line: space, middle dot, space.
    const QString kDot = QStringLiteral(" · ");

    // Example: {"GM", "", "Elo max 2700"} gives "GM · Elo max 2700"; all parts empty gives "".
    QString joinPresent(const QStringList& parts)
    {
        QStringList present;
        for (const QString& p : parts) {
            if (!p.isEmpty())
                present << p;
        }
        return present.join(kDot);
    }

    // Comma-separated entries, trimmed, blanks dropped: " GM, ,World Champion" gives ["GM", "World
    // Champion"].
    QStringList titleEntries(const QString& titles)
    {
        QStringList entries;
        for (const QString& part : titles.split(QLatin1Char(','))) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                entries << trimmed;
        }
        return entries;
    }

    QStringList nameWords(const QString& text)
    {
        // Split at every single space, as typed: doubled inner spaces give empty words.
        return text.trimmed().split(QLatin1Char(' '));
    }

    std::optional<QString> noneWhenEmpty(const QString& text)
    {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    }

    // Anything that does not parse as a whole number, including "", reads as 0: " 2700 " gives
    // 2700, "27a" gives 0.
    qint64 numberOrZero(const QString& text)
    {
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? value : 0;
    }

    // Drops refused characters, then caps the length; when the field was already at or over the
    // cap, an edit that would exceed it is refused as a whole. With a cap of 2: "F" to "FRA" keeps
    // "FR", while "FR" to "FRA" stays "FR", and "FR" to "F1R" gives "FR" since only letters are
    // kept and two fit.
    template <typename Accept>
    QString filterEdit(const QString& before, const QString& after, int maxLength, Accept accept)
    {
        QString kept;
        for (QChar c : after) {
            if (accept(c))
                kept += c;
        }
        if (kept.size() <= maxLength)
            return kept;
        return before.size() >= maxLength ? before : kept.left(maxLength);
    }

} // namespace

QString kbBirthText(const db::Player& player)
{
    // Years below 1 count as unknown, so birth year 0 gives no text at all.
    if (player.birthYear < 1)
        return {};
    if (!player.deathYear || *player.deathYear < 1)
        return QString::number(player.birthYear) + QStringLiteral(" \u2013");
    return QString::number(player.birthYear) + QStringLiteral(" \u2013 ") + QString::number(*player.deathYear);
}

QString kbFormatNotableFacts(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!trimmed.endsWith(QLatin1Char('.')))
            trimmed += QLatin1Char('.');
        lines << trimmed;
    }
    return lines.join(QLatin1Char(' '));
}

// Example: a base of 20 gives 24 by 16.
QSizeF kbBadgeSize(double baseSize) { return { 1.2 * baseSize, 0.8 * baseSize }; }

// Three types have their own colour; every other type, "" included, gets the last value.
quint32 kbTrophyColor(const QString& type)
{
    if (type == QLatin1String("wcc"))
        return 0xFFF59E0Bu;
    if (type == QLatin1String("wwcc"))
        return 0xFFE91E63u;
    if (type == QLatin1String("wcandidates"))
        return 0xFFAB47BCu;
    return 0xFFB8965Au;
}

bool kbIsMatch(const QString& type) { return type == QLatin1String("wcc") || type == QLatin1String("wwcc"); }

QString kbPlayerSubtitle(const db::Player& player)
{
    QString years;
    if (player.birthYear >= 1) {
        // No spaces around the dash here, unlike kbBirthText: birth 1950 without a death year
        // gives "1950–", and with titles "GM" and rating 0 the subtitle is "GM · 1950–".
        years = QString::number(player.birthYear) + QChar(0x2013);
        if (player.deathYear && *player.deathYear >= 1)
            years += QString::number(*player.deathYear);
    }
    const QString elo
        = player.peakRating >= 1 ? QStringLiteral("Elo max ") + QString::number(player.peakRating) : QString();
    return joinPresent({ player.titles, years, elo });
}

QString kbTournamentSubtitle(const db::Tournament& tournament)
{
    // The year is always present, even 0, so this line is never empty.
    return joinPresent({ QString::number(tournament.year), tournament.location, tournament.winnerName });
}

QString kbCountLine(
    bool hasResults, qint64 shownResults, qint64 totalPlayers, qint64 totalTournaments, const QString& language)
{
    // The totals are a pair; with results the shown count goes in front, giving three parts.
    const QString totals = trCount(QStringLiteral("players_count"), language, totalPlayers) + kDot
        + trCount(QStringLiteral("tournaments_count"), language, totalTournaments);
    return hasResults ? trCount(QStringLiteral("results_count"), language, shownResults) + kDot + totals : totals;
}

QString kbPlayerCopyText(const db::Player& player, const QStringList& titles,
    const std::optional<db::PlayerTranslation>& translation, const QString& language)
{
    // First line is the full name with the country in parentheses, then one line of life years,
    // titles joined by ", " and peak Elo, empty parts skipped.
    QString out = player.fullName + QStringLiteral(" (") + player.country + QStringLiteral(")\n");
    const QString elo
        = player.peakRating > 0 ? QStringLiteral("Elo max ") + QString::number(player.peakRating) : QString();
    out += joinPresent({ kbBirthText(player), titles.join(QStringLiteral(", ")), elo }) + QLatin1Char('\n');
    if (translation) {
        // Each key serves twice: as the tr key of the heading and to pick the translation field; a
        // section appears only when kbShowSection accepts its text for the language.
        const std::pair<const char*, const std::optional<QString>*> sections[] = {
            { "bio", &translation->bio },
            { "style", &translation->style },
            { "contributions", &translation->contributions },
        };
        for (const auto& [key, text] : sections) {
            if (kbShowSection(*text, language))
                out += QLatin1Char('\n') + tr(QString::fromLatin1(key), language) + QLatin1Char('\n') + **text
                    + QLatin1Char('\n');
        }
    }
    // Strips the newline that every section leaves after it, and any other trailing white space.
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

QString kbTournamentCopyText(const db::Tournament& tournament,
    const std::optional<db::TournamentTranslation>& translation, const QString& language)
{
    // A match shows a challenger instead of a runner-up and leaves out the ranking.
    const bool match = kbIsMatch(tournament.type);
    QString out = tournament.name + QLatin1Char('\n');
    // This line joins with separators directly, so an empty location or format still leaves its
    // separators in place.
    out += QString::number(tournament.year) + kDot + tournament.location + kDot + tournament.format + QLatin1Char('\n');
    out += QLatin1Char('\n');
    out += tr(QStringLiteral("tournament_winner"), language) + QStringLiteral(" : ") + tournament.winnerName
        + QLatin1Char('\n');
    if (!tournament.runnerUpName.isEmpty()) {
        out += tr(match ? QStringLiteral("tournament_challenger") : QStringLiteral("tournament_runner_up"), language)
            + QStringLiteral(" : ") + tournament.runnerUpName + QLatin1Char('\n');
    }
    if (!match && !tournament.participants.isEmpty())
        out += QLatin1Char('\n') + tr(QStringLiteral("tournament_ranking"), language) + QLatin1Char('\n')
            + tournament.participants + QLatin1Char('\n');
    // Summary and facts both need a translation row; the facts are folded into one paragraph.
    if (translation && kbShowSection(translation->summary, language))
        out += QLatin1Char('\n') + tr(QStringLiteral("tournament_summary"), language) + QLatin1Char('\n')
            + *translation->summary + QLatin1Char('\n');
    if (translation && kbShowSection(translation->notableFacts, language)) {
        out += QLatin1Char('\n') + tr(QStringLiteral("tournament_notable_facts"), language) + QLatin1Char('\n')
            + kbFormatNotableFacts(*translation->notableFacts) + QLatin1Char('\n');
    }
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

// Example: "José Raúl Capablanca" gives "José Raúl"; a single word gives "", since it becomes the
// last name.
QString kbExtractFirstName(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList words = nameWords(text);
    if (words.size() < 2)
        return {};
    words.removeLast();
    return words.join(QLatin1Char(' '));
}

QString kbExtractLastName(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The last word after trimming: "  Tal " gives "Tal".
    return nameWords(text).last();
}

const QStringList& kbDialogTitles()
{
    // Built once on first use and shared by the title lookups below.
    static const QStringList titles { QStringLiteral("GM"), QStringLiteral("IM"), QStringLiteral("FM"),
        QStringLiteral("CM"), QStringLiteral("WGM"), QStringLiteral("WIM"), QStringLiteral("WFM"),
        QStringLiteral("WCM") };
    return titles;
}

// Example: "World Champion,GM" gives "GM"; "gm" gives none, since the match is case-sensitive.
std::optional<QString> kbPrimaryTitle(const QString& titles)
{
    for (const QString& part : titles.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (kbDialogTitles().contains(trimmed))
            return trimmed;
    }
    return std::nullopt;
}

// Former dialog titles are dropped so the chosen one replaces them: chosen "IM" with former
// "GM,World Champion" gives "IM,World Champion"; chosen "" with the same gives "World Champion".
QString kbTitlesOnEdit(const QString& chosenTitle, const QString& formerTitles)
{
    QStringList kept;
    if (!chosenTitle.isEmpty())
        kept << chosenTitle;
    for (const QString& entry : titleEntries(formerTitles)) {
        if (!kbDialogTitles().contains(entry))
            kept << entry;
    }
    // The stored form, as the shipped import writes it.
    return kept.join(QLatin1Char(','));
}

PlayerFields kbReadPlayerDialog(const KbPlayerDialogTexts& texts)
{
    std::optional<qint64> death;
    bool ok = false;
    // Death year is none for "", "0" or text that is not a number; any other number, a negative
    // one included, is kept.
    const qint64 deathValue = texts.deathYear.trimmed().toLongLong(&ok);
    if (ok && deathValue != 0)
        death = deathValue;
    // The chosen title is passed on as given, not trimmed.
    return { .bio = noneWhenEmpty(texts.bio),
        .birthYear = numberOrZero(texts.birthYear),
        .contributions = noneWhenEmpty(texts.contributions),
        .country = texts.country.trimmed(),
        .deathYear = death,
        .firstName = texts.firstName.trimmed(),
        .lastName = texts.lastName.trimmed(),
        .peakRating = numberOrZero(texts.elo),
        .style = noneWhenEmpty(texts.style),
        .titles = texts.title };
}

QString kbFilterCountryEdit(const QString& before, const QString& after)
{
    // ASCII letters only, at most 2.
    return filterEdit(before, after, 2, [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

QString kbFilterNumberEdit(const QString& before, const QString& after)
{
    // ASCII digits only, at most 4.
    return filterEdit(before, after, 4, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace zq
