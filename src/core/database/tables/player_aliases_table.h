#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "player_aliases" (names under which a player is found). Built by the row reader.
struct PlayerAliase {
    qint64 id {};
    QString playerId {};
    QString alias {};

    static constexpr const char* kName = "PlayerAliase";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &PlayerAliase::id),
            field("player_id", "playerId", &PlayerAliase::playerId), field("alias", "alias", &PlayerAliase::alias));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const PlayerAliase&) const = default;
};

inline size_t qHash(const PlayerAliase& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "player_aliases": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct PlayerAliasesCompanion {
    Value<qint64> id {};
    Value<QString> playerId {};
    Value<QString> alias {};

    static constexpr const char* kName = "PlayerAliasesCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &PlayerAliasesCompanion::id),
            field("player_id", "playerId", &PlayerAliasesCompanion::playerId),
            field("alias", "alias", &PlayerAliasesCompanion::alias));
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const PlayerAliasesCompanion&) const = default;
};

/// Descriptor of "player_aliases": its layout and one column object per column.
class PlayerAliasesTable final : public Table<PlayerAliase, PlayerAliasesCompanion> {
public:
    explicit PlayerAliasesTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("player_aliases"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , playerId(aliasedName(),
              { "player_id", "playerId", SqlType::Text, false, DefaultKind::None, "", "REFERENCES players (player_id)",
                  false })
        , alias(aliasedName(), { "alias", "alias", SqlType::Text, false, DefaultKind::None, "", "", false })
    {
        setLayout({ &id, &playerId, &alias }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<PlayerAliasesTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<PlayerAliasesTable>(&database(), aliasName);
    }

    const Column id;
    const Column playerId;
    const Column alias;
};

} // namespace zq::db
