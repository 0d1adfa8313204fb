#pragma once

#include "core/database/tables/player_translations_table.h"
#include "core/database/tables/players_table.h"
#include "core/database/tables/tournament_translations_table.h"
#include "core/database/tables/tournaments_table.h"
#include "features/knowledge_base/domain/player_fields.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace zq {

/// Life years under a player's name: "" before year 1; "1921 –" while alive (a death year below 1 counts as
/// none); else "1921 – 2008".
QString kbBirthText(const db::Player& player);

/// One paragraph of the fact lines: each trimmed and ended with ".", empty lines dropped, joined by a space.
QString kbFormatNotableFacts(const QString& text);

/// The box a country badge of `baseSize` takes: 1.2 by 0.8 of it, also when no flag draws.
QSizeF kbBadgeSize(double baseSize);

/// ARGB colour of a tournament's trophy by its type.
quint32 kbTrophyColor(const QString& type);

/// A match (title match) has a challenger and no ranking.
bool kbIsMatch(const QString& type);

/// The list row's second line: titles as stored · "1950–" or "1950–2010" · "Elo max 2700", empty parts left out.
QString kbPlayerSubtitle(const db::Player& player);

/// The list row's second line: year · location · winner, empty parts left out.
QString kbTournamentSubtitle(const db::Tournament& tournament);

/// The count line above the results: with results, the passing count first; the totals always.
QString kbCountLine(
    bool hasResults, qint64 shownResults, qint64 totalPlayers, qint64 totalTournaments, const QString& language);

/// The player card as plain text (no trailing white space); sections only where the card shows them.
QString kbPlayerCopyText(const db::Player& player, const QStringList& titles,
    const std::optional<db::PlayerTranslation>& translation, const QString& language);

/// The tournament card as plain text (no trailing white space).
QString kbTournamentCopyText(const db::Tournament& tournament,
    const std::optional<db::TournamentTranslation>& translation, const QString& language);

/// A typed name split for the player dialog: the last word is the last name, the words before it the first.
QString kbExtractFirstName(const QString& text);
QString kbExtractLastName(const QString& text);

/// The titles the player dialog offers, after its "—" for none.
const QStringList& kbDialogTitles();

/// The first entry of a titles text that is one of the dialog's titles (case counts); none without one.
std::optional<QString> kbPrimaryTitle(const QString& titles);

/// Titles stored by an edit: the chosen title (if any), then the former entries the drop-down cannot show,
/// in their order, so an edit for a rating does not drop "World Champion".
QString kbTitlesOnEdit(const QString& chosenTitle, const QString& formerTitles);

/// The player dialog's field texts, as typed.
struct KbPlayerDialogTexts {
    QString firstName {};
    QString lastName {};
    QString country {};
    QString title {};
    QString elo {};
    QString birthYear {};
    QString deathYear {};
    QString bio {};
    QString style {};
    QString contributions {};
};

/// The values a save hands on: names and country trimmed; Elo and birth year 0 unless they read as numbers;
/// death year none when empty or 0; texts trimmed, none when empty; `titles` the chosen title.
PlayerFields kbReadPlayerDialog(const KbPlayerDialogTexts& texts);

/// What a filtered field keeps after an edit from `before` to `after`: refused characters dropped, then at
/// most `maxLength` kept, except that a field that was already full keeps `before`.
QString kbFilterCountryEdit(const QString& before, const QString& after);
QString kbFilterNumberEdit(const QString& before, const QString& after);

} // namespace zq
