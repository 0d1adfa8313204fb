/*
 * Describes the "tournaments" table in three ways. Tournament holds one full row.
 * TournamentsCompanion holds a partial set of values for an insert or an update. TournamentsTable
 * names each column with its SQL type, nullability, default and, for is_custom, a CHECK
 * constraint. Both structs expose their members through fields(), whose tuples pair each SQL
 * column name with a camel-case name and a member pointer; recordColumns, recordText, recordHash
 * and their companion counterparts work from those tuples. Unlike the aliases and translations
 * tables, the key is the text tournament_id, which has no default, rather than an autoincrement
 * id.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "tournaments" (knowledge-base tournaments). Built by the row reader.
struct Tournament {
    // The sole primary-key column (see setLayout). It is NOT NULL with no default, so an insert
    // companion has to set it.
    QString tournamentId {};
    QString name {};
    QString type {};
    qint64 year {};
    QString location {};
    QString format {};
    // Nullable in the schema, hence optional. The winnerName column beside it is NOT NULL.
    std::optional<QString> winnerId {};
    QString winnerName {};
    // A plain QString even though its column defaults to '', as format and participants do. That
    // default applies only when an insert leaves the companion slot absent.
    QString runnerUpName {};
    QString participants {};
    std::optional<QString> wikipediaUrls {};
    // Read from a Boolean column whose CHECK admits only 0 and 1, with default 0.
    bool isCustom {};

    static constexpr const char* kName = "Tournament";
    static constexpr auto fields()
    {
        // The twelve entries follow the same order as the column list given to setLayout.
        return std::make_tuple(field("tournament_id", "tournamentId", &Tournament::tournamentId),
            field("name", "name", &Tournament::name), field("type", "type", &Tournament::type),
            field("year", "year", &Tournament::year), field("location", "location", &Tournament::location),
            field("format", "format", &Tournament::format), field("winner_id", "winnerId", &Tournament::winnerId),
            field("winner_name", "winnerName", &Tournament::winnerName),
            field("runner_up_name", "runnerUpName", &Tournament::runnerUpName),
            field("participants", "participants", &Tournament::participants),
            field("wikipedia_urls", "wikipediaUrls", &Tournament::wikipediaUrls),
            field("is_custom", "isCustom", &Tournament::isCustom));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const Tournament&) const = default;
};

// Declared in zq::db beside Tournament, so argument-dependent lookup finds it when a Tournament is
// used as a QHash or QSet key.
inline size_t qHash(const Tournament& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "tournaments": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct TournamentsCompanion {
    Value<QString> tournamentId {};
    Value<QString> name {};
    Value<QString> type {};
    Value<qint64> year {};
    Value<QString> location {};
    Value<QString> format {};
    // Has three states. Absent keeps the stored or default value, present with std::nullopt writes
    // NULL, and present with a string writes that string. wikipediaUrls works the same way.
    Value<std::optional<QString>> winnerId {};
    Value<QString> winnerName {};
    Value<QString> runnerUpName {};
    Value<QString> participants {};
    Value<std::optional<QString>> wikipediaUrls {};
    // When left absent on insert, is_custom takes its default 0.
    Value<bool> isCustom {};
    // Has no counterpart among Tournament's fields or among the table's columns.
    Value<qint64> rowid {};

    static constexpr const char* kName = "TournamentsCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("tournament_id", "tournamentId", &TournamentsCompanion::tournamentId),
            field("name", "name", &TournamentsCompanion::name), field("type", "type", &TournamentsCompanion::type),
            field("year", "year", &TournamentsCompanion::year),
            field("location", "location", &TournamentsCompanion::location),
            field("format", "format", &TournamentsCompanion::format),
            field("winner_id", "winnerId", &TournamentsCompanion::winnerId),
            field("winner_name", "winnerName", &TournamentsCompanion::winnerName),
            field("runner_up_name", "runnerUpName", &TournamentsCompanion::runnerUpName),
            field("participants", "participants", &TournamentsCompanion::participants),
            field("wikipedia_urls", "wikipediaUrls", &TournamentsCompanion::wikipediaUrls),
            field("is_custom", "isCustom", &TournamentsCompanion::isCustom),
            field("rowid", "rowid", &TournamentsCompanion::rowid));
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const TournamentsCompanion&) const = default;
};

/// Descriptor of "tournaments": its layout and one column object per column.
class TournamentsTable final : public Table<Tournament, TournamentsCompanion> {
public:
    // Each column is built from aliasedName(), which is ready because the Table base is
    // constructed before any member. The spec's boolean after the SQL type is true only for
    // winner_id and wikipedia_urls, matching the two optional fields of Tournament.
    explicit TournamentsTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("tournaments"), aliasName)
        , tournamentId(aliasedName(),
              { "tournament_id", "tournamentId", SqlType::Text, false, DefaultKind::None, "", "", false })
        , name(aliasedName(), { "name", "name", SqlType::Text, false, DefaultKind::None, "", "", false })
        , type(aliasedName(), { "type", "type", SqlType::Text, false, DefaultKind::None, "", "", false })
        , year(aliasedName(), { "year", "year", SqlType::Integer, false, DefaultKind::None, "", "", false })
        , location(aliasedName(), { "location", "location", SqlType::Text, false, DefaultKind::None, "", "", false })
        , format(aliasedName(), { "format", "format", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
        , winnerId(aliasedName(), { "winner_id", "winnerId", SqlType::Text, true, DefaultKind::None, "", "", false })
        , winnerName(
              aliasedName(), { "winner_name", "winnerName", SqlType::Text, false, DefaultKind::None, "", "", false })
        , runnerUpName(aliasedName(),
              { "runner_up_name", "runnerUpName", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
        , participants(aliasedName(),
              { "participants", "participants", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
        , wikipediaUrls(aliasedName(),
              { "wikipedia_urls", "wikipediaUrls", SqlType::Text, true, DefaultKind::None, "", "", false })
        , isCustom(aliasedName(),
              { "is_custom", "isCustom", SqlType::Boolean, false, DefaultKind::Constant, "0",
                  "CHECK (\"is_custom\" IN (0, 1))", false })
    {
        // Passes all twelve columns in field order, tournament_id as the only primary-key column,
        // and an empty third list. The translations table uses that third list for its
        // (tournament_id, lang) pair.
        setLayout({ &tournamentId, &name, &type, &year, &location, &format, &winnerId, &winnerName, &runnerUpName,
                      &participants, &wikipediaUrls, &isCustom },
            { &tournamentId }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<TournamentsTable> createAlias(const QString& aliasName) const
    {
        // Builds a fresh descriptor on the same database, owned by the caller, whose columns are
        // constructed from the given alias.
        return std::make_unique<TournamentsTable>(&database(), aliasName);
    }

    // Declared in the same order as the constructor's initializer list, which is the order in
    // which C++ builds them.
    const Column tournamentId;
    const Column name;
    const Column type;
    const Column year;
    const Column location;
    const Column format;
    const Column winnerId;
    const Column winnerName;
    const Column runnerUpName;
    const Column participants;
    const Column wikipediaUrls;
    const Column isCustom;
};

} // namespace zq::db
