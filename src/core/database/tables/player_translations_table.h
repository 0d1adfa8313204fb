#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "player_translations" (per-language texts of a player). Built by the row reader.
struct PlayerTranslation {
    qint64 id {};
    QString playerId {};
    QString lang {};
    std::optional<QString> bio {};
    std::optional<QString> style {};
    std::optional<QString> contributions {};
    QString tags {};

    static constexpr const char* kName = "PlayerTranslation";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &PlayerTranslation::id),
            field("player_id", "playerId", &PlayerTranslation::playerId),
            field("lang", "lang", &PlayerTranslation::lang), field("bio", "bio", &PlayerTranslation::bio),
            field("style", "style", &PlayerTranslation::style),
            field("contributions", "contributions", &PlayerTranslation::contributions),
            field("tags", "tags", &PlayerTranslation::tags));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const PlayerTranslation&) const = default;
};

inline size_t qHash(const PlayerTranslation& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "player_translations": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct PlayerTranslationsCompanion {
    Value<qint64> id {};
    Value<QString> playerId {};
    Value<QString> lang {};
    Value<std::optional<QString>> bio {};
    Value<std::optional<QString>> style {};
    Value<std::optional<QString>> contributions {};
    Value<QString> tags {};

    static constexpr const char* kName = "PlayerTranslationsCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &PlayerTranslationsCompanion::id),
            field("player_id", "playerId", &PlayerTranslationsCompanion::playerId),
            field("lang", "lang", &PlayerTranslationsCompanion::lang),
            field("bio", "bio", &PlayerTranslationsCompanion::bio),
            field("style", "style", &PlayerTranslationsCompanion::style),
            field("contributions", "contributions", &PlayerTranslationsCompanion::contributions),
            field("tags", "tags", &PlayerTranslationsCompanion::tags));
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const PlayerTranslationsCompanion&) const = default;
};

/// Descriptor of "player_translations": its layout and one column object per column.
class PlayerTranslationsTable final : public Table<PlayerTranslation, PlayerTranslationsCompanion> {
public:
    explicit PlayerTranslationsTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("player_translations"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , playerId(aliasedName(),
              { "player_id", "playerId", SqlType::Text, false, DefaultKind::None, "", "REFERENCES players (player_id)",
                  false })
        , lang(aliasedName(), { "lang", "lang", SqlType::Text, false, DefaultKind::None, "", "", false })
        , bio(aliasedName(), { "bio", "bio", SqlType::Text, true, DefaultKind::None, "", "", false })
        , style(aliasedName(), { "style", "style", SqlType::Text, true, DefaultKind::None, "", "", false })
        , contributions(aliasedName(),
              { "contributions", "contributions", SqlType::Text, true, DefaultKind::None, "", "", false })
        , tags(aliasedName(), { "tags", "tags", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
    {
        setLayout({ &id, &playerId, &lang, &bio, &style, &contributions, &tags }, { &id }, { { &playerId, &lang } });
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<PlayerTranslationsTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<PlayerTranslationsTable>(&database(), aliasName);
    }

    const Column id;
    const Column playerId;
    const Column lang;
    const Column bio;
    const Column style;
    const Column contributions;
    const Column tags;
};

} // namespace zq::db
