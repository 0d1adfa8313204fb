/*
 * Describes the "players" table in three parts: the read row Player, the insert/update record
 * PlayersCompanion, and the descriptor PlayersTable. A row read from the database becomes a
 * Player, while writes go through a PlayersCompanion, whose toColumns keeps only the present
 * slots. PlayersTable's constructor builds one Column per SQL column, each qualified by
 * aliasedName(), then registers them with setLayout together with the text primary key. The SQL
 * names in both fields() tuples must match the column specs in the constructor.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "players" (knowledge-base players). Built by the row reader.
struct Player {
    // Sole primary key, as passed to setLayout. It has no default and no autoincrement, so an
    // insert must supply it.
    QString playerId {};
    QString lastName {};
    QString firstName {};
    QString fullName {};
    QString country {};
    qint64 birthYear {};
    // Nullable column; std::nullopt here corresponds to SQL NULL, unlike birthYear, whose column
    // default is 0.
    std::optional<qint64> deathYear {};
    qint64 peakRating {};
    QString titles {};
    // Stored as a Boolean column whose CHECK allows only 0 or 1.
    bool worldChampion {};
    std::optional<QString> wikipediaUrls {};
    bool isCustom {};
    std::optional<QString> gender {};

    static constexpr const char* kName = "Player";
    static constexpr auto fields()
    {
        // Each entry pairs the SQL column name with the field name and the member, in the same
        // order as the setLayout column list.
        return std::make_tuple(field("player_id", "playerId", &Player::playerId),
            field("last_name", "lastName", &Player::lastName), field("first_name", "firstName", &Player::firstName),
            field("full_name", "fullName", &Player::fullName), field("country", "country", &Player::country),
            field("birth_year", "birthYear", &Player::birthYear), field("death_year", "deathYear", &Player::deathYear),
            field("peak_rating", "peakRating", &Player::peakRating), field("titles", "titles", &Player::titles),
            field("world_champion", "worldChampion", &Player::worldChampion),
            field("wikipedia_urls", "wikipediaUrls", &Player::wikipediaUrls),
            field("is_custom", "isCustom", &Player::isCustom), field("gender", "gender", &Player::gender));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    // Defaulted equality compares every member, including the optional ones, so two records are
    // equal only if they match field for field.
    bool operator==(const Player&) const = default;
};

// Delegates to recordHash for use in Qt hash containers.
inline size_t qHash(const Player& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "players": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct PlayersCompanion {
    Value<QString> playerId {};
    Value<QString> lastName {};
    Value<QString> firstName {};
    Value<QString> fullName {};
    Value<QString> country {};
    Value<qint64> birthYear {};
    Value<std::optional<qint64>> deathYear {};
    Value<qint64> peakRating {};
    Value<QString> titles {};
    Value<bool> worldChampion {};
    Value<std::optional<QString>> wikipediaUrls {};
    Value<bool> isCustom {};
    Value<std::optional<QString>> gender {};
    // Extra "rowid" slot that has no matching Column in PlayersTable. toColumns emits it only when
    // the slot is present.
    Value<qint64> rowid {};

    static constexpr const char* kName = "PlayersCompanion";
    static constexpr auto fields()
    {
        // Same column mapping as Player::fields() plus the trailing rowid entry. PlayersCompanion
        // has no insert() factory, so callers set slots by designated initializers.
        return std::make_tuple(field("player_id", "playerId", &PlayersCompanion::playerId),
            field("last_name", "lastName", &PlayersCompanion::lastName),
            field("first_name", "firstName", &PlayersCompanion::firstName),
            field("full_name", "fullName", &PlayersCompanion::fullName),
            field("country", "country", &PlayersCompanion::country),
            field("birth_year", "birthYear", &PlayersCompanion::birthYear),
            field("death_year", "deathYear", &PlayersCompanion::deathYear),
            field("peak_rating", "peakRating", &PlayersCompanion::peakRating),
            field("titles", "titles", &PlayersCompanion::titles),
            field("world_champion", "worldChampion", &PlayersCompanion::worldChampion),
            field("wikipedia_urls", "wikipediaUrls", &PlayersCompanion::wikipediaUrls),
            field("is_custom", "isCustom", &PlayersCompanion::isCustom),
            field("gender", "gender", &PlayersCompanion::gender), field("rowid", "rowid", &PlayersCompanion::rowid));
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const PlayersCompanion&) const = default;
};

/// Descriptor of "players": its layout and one column object per column.
class PlayersTable final : public Table<Player, PlayersCompanion> {
public:
    // Spec order is column name, field name, SQL type, nullable flag, default kind, default text,
    // extra constraint and a last flag that is false for every column here. Only deathYear,
    // wikipediaUrls and gender are nullable. The base Table is built first, so aliasedName() is
    // ready for each column initializer.
    explicit PlayersTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("players"), aliasName)
        , playerId(aliasedName(), { "player_id", "playerId", SqlType::Text, false, DefaultKind::None, "", "", false })
        , lastName(aliasedName(), { "last_name", "lastName", SqlType::Text, false, DefaultKind::None, "", "", false })
        , firstName(
              aliasedName(), { "first_name", "firstName", SqlType::Text, false, DefaultKind::None, "", "", false })
        , fullName(aliasedName(), { "full_name", "fullName", SqlType::Text, false, DefaultKind::None, "", "", false })
        , country(aliasedName(), { "country", "country", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
        , birthYear(aliasedName(),
              { "birth_year", "birthYear", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , deathYear(
              aliasedName(), { "death_year", "deathYear", SqlType::Integer, true, DefaultKind::None, "", "", false })
        , peakRating(aliasedName(),
              { "peak_rating", "peakRating", SqlType::Integer, false, DefaultKind::Constant, "0", "", false })
        , titles(aliasedName(), { "titles", "titles", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
        , worldChampion(aliasedName(),
              { "world_champion", "worldChampion", SqlType::Boolean, false, DefaultKind::Constant, "0",
                  "CHECK (\"world_champion\" IN (0, 1))", false })
        , wikipediaUrls(aliasedName(),
              { "wikipedia_urls", "wikipediaUrls", SqlType::Text, true, DefaultKind::None, "", "", false })
        , isCustom(aliasedName(),
              { "is_custom", "isCustom", SqlType::Boolean, false, DefaultKind::Constant, "0",
                  "CHECK (\"is_custom\" IN (0, 1))", false })
        , gender(aliasedName(), { "gender", "gender", SqlType::Text, true, DefaultKind::None, "", "", false })
    {
        // Arguments are all columns, primary key {playerId}, and an empty list of unique sets
        // (player_translations passes {playerId, lang} here).
        setLayout({ &playerId, &lastName, &firstName, &fullName, &country, &birthYear, &deathYear, &peakRating, &titles,
                      &worldChampion, &wikipediaUrls, &isCustom, &gender },
            { &playerId }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<PlayersTable> createAlias(const QString& aliasName) const
    {
        // The new descriptor shares this one's database and is owned by the caller through the
        // unique_ptr.
        return std::make_unique<PlayersTable>(&database(), aliasName);
    }

    // Declaration order equals initializer order. Each Column is const and fixed once constructed,
    // so the only way to change the qualifier is createAlias.
    const Column playerId;
    const Column lastName;
    const Column firstName;
    const Column fullName;
    const Column country;
    const Column birthYear;
    const Column deathYear;
    const Column peakRating;
    const Column titles;
    const Column worldChampion;
    const Column wikipediaUrls;
    const Column isCustom;
    const Column gender;
};

} // namespace zq::db
