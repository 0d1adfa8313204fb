#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zq::db {

/// One row of "tournament_translations" (per-language texts of a tournament). Built by the row reader.
struct TournamentTranslation {
    qint64 id {};
    QString tournamentId {};
    QString lang {};
    std::optional<QString> summary {};
    std::optional<QString> notableFacts {};
    QString tags {};

    static constexpr const char* kName = "TournamentTranslation";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &TournamentTranslation::id),
            field("tournament_id", "tournamentId", &TournamentTranslation::tournamentId),
            field("lang", "lang", &TournamentTranslation::lang),
            field("summary", "summary", &TournamentTranslation::summary),
            field("notable_facts", "notableFacts", &TournamentTranslation::notableFacts),
            field("tags", "tags", &TournamentTranslation::tags));
    }

    /// Every field by SQL column; an empty nullable field is left out when `nullToAbsent` is set, else NULL.
    ColumnMap toColumns(bool nullToAbsent) const { return recordColumns(*this, nullToAbsent); }
    QString toString() const { return recordText(*this); }
    bool operator==(const TournamentTranslation&) const = default;
};

inline size_t qHash(const TournamentTranslation& record, size_t seed = 0) { return recordHash(record, seed); }

/// Insert/update record of "tournament_translations": each slot absent or present; a nullable slot may be present with
/// std::nullopt, which writes NULL. Fill it with designated initializers; absent slots keep their
/// column default on insert and their stored value on update.
struct TournamentTranslationsCompanion {
    Value<qint64> id {};
    Value<QString> tournamentId {};
    Value<QString> lang {};
    Value<std::optional<QString>> summary {};
    Value<std::optional<QString>> notableFacts {};
    Value<QString> tags {};

    static constexpr const char* kName = "TournamentTranslationsCompanion";
    static constexpr auto fields()
    {
        return std::make_tuple(field("id", "id", &TournamentTranslationsCompanion::id),
            field("tournament_id", "tournamentId", &TournamentTranslationsCompanion::tournamentId),
            field("lang", "lang", &TournamentTranslationsCompanion::lang),
            field("summary", "summary", &TournamentTranslationsCompanion::summary),
            field("notable_facts", "notableFacts", &TournamentTranslationsCompanion::notableFacts),
            field("tags", "tags", &TournamentTranslationsCompanion::tags));
    }

    /// The present slots by SQL column.
    ColumnMap toColumns() const { return companionColumns(*this); }
    QString toString() const { return companionText(*this); }
    bool operator==(const TournamentTranslationsCompanion&) const = default;
};

/// Descriptor of "tournament_translations": its layout and one column object per column.
class TournamentTranslationsTable final : public Table<TournamentTranslation, TournamentTranslationsCompanion> {
public:
    explicit TournamentTranslationsTable(AppDatabase* database, const QString& aliasName = {})
        : Table(database, QStringLiteral("tournament_translations"), aliasName)
        , id(aliasedName(),
              { "id", "id", SqlType::Integer, false, DefaultKind::None, "", "PRIMARY KEY AUTOINCREMENT", true })
        , tournamentId(aliasedName(),
              { "tournament_id", "tournamentId", SqlType::Text, false, DefaultKind::None, "",
                  "REFERENCES tournaments (tournament_id)", false })
        , lang(aliasedName(), { "lang", "lang", SqlType::Text, false, DefaultKind::None, "", "", false })
        , summary(aliasedName(), { "summary", "summary", SqlType::Text, true, DefaultKind::None, "", "", false })
        , notableFacts(
              aliasedName(), { "notable_facts", "notableFacts", SqlType::Text, true, DefaultKind::None, "", "", false })
        , tags(aliasedName(), { "tags", "tags", SqlType::Text, false, DefaultKind::Constant, "''", "", false })
    {
        setLayout({ &id, &tournamentId, &lang, &summary, &notableFacts, &tags }, { &id }, { { &tournamentId, &lang } });
    }

    /// A descriptor of the same table whose columns are qualified by `alias` (e.g. "excluded").
    std::unique_ptr<TournamentTranslationsTable> createAlias(const QString& aliasName) const
    {
        return std::make_unique<TournamentTranslationsTable>(&database(), aliasName);
    }

    const Column id;
    const Column tournamentId;
    const Column lang;
    const Column summary;
    const Column notableFacts;
    const Column tags;
};

} // namespace zq::db
