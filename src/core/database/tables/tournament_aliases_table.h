#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "tournament_aliases" (names under which a tournament is found). Built by the row reader.
struct TournamentAliase {
    qint64 id {};
    QString tournamentId {};
    QString alias {};

    static constexpr const char* kName = "TournamentAliase";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &TournamentAliase::id),
            field("tournament_id", "tournamentId", &TournamentAliase::tournamentId),
            field("alias", "alias", &TournamentAliase::alias));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const TournamentAliase&) const = default;
};

inline size_t qHash(const TournamentAliase& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "tournament_aliases": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct TournamentAliasesCompanion {
    Value<qint64> id {};
    Value<QString> tournamentId {};
    Value<QString> alias {};

    static constexpr const char* kName = "TournamentAliasesCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &TournamentAliasesCompanion::id),
            field("tournament_id", "tournamentId", &TournamentAliasesCompanion::tournamentId),
            field("alias", "alias", &TournamentAliasesCompanion::alias));
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const TournamentAliasesCompanion&) const = default;
};

/// Descriptor of "tournament_aliases": its layout and one column object per column.
class TournamentAliasesTable final : public Table<TournamentAliase, TournamentAliasesCompanion> {
public:
    explicit TournamentAliasesTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("tournament_aliases"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , tournamentId(aliasedName(),
              { "tournament_id", "tournamentId", SqlType::Text, false, DefaultKind::None, "",
                  "REFERENCES tournaments (tournament_id)", false })
        , alias(aliasedName(), { "alias", "alias", SqlType::Text, false, DefaultKind::None, "", "", false })
    {
        setLayout({ &id, &tournamentId, &alias }, { &id }, {});
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<TournamentAliasesTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<TournamentAliasesTable>(&database(), aliasName);
    }

    const Column id;
    const Column tournamentId;
    const Column alias;
};

} // namespace zq::db
