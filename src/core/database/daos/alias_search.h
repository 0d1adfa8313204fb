#pragma once

#include "core/database/column.h"
#include "core/database/sql_value.h"
#include "core/models/alias_candidate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zq::db {

class TableInfo;

/// The alias search shared by the player and tournament data-access objects: candidates by two LIKE
/// queries on an alias table, ranked by FuzzySearchService and reduced to one entry per owner.
class AliasSearch {
public:
    /// Most rows each candidate query reads.
    static constexpr int candidateLimit = 60;
    /// UTF-16 units of the normalised text the second candidate query looks for.
    static constexpr qsizetype prefixUnits = 2;
    /// Most owners a search answers.
    static constexpr int resultLimit = 20;

    /// The text with every "%" and "_" removed; nothing else changes.
    static QString sanitizeLike(const QString& text);

    /// What the candidate queries look for: the normalised form of sanitizeLike(query).
    static QString matchText(const QString& query);

    /// The aliases whose normalised form contains matchText(query) (at most `limit` rows, the store's
    /// order), then, only when fewer came back, those containing its first two units (at most `limit`
    /// more); each alias row once. Nothing, and no statement, when matchText is empty.
    /// `aliases` is the alias table, `id` its key, `owner` the owner id column and `alias` the alias text.
    static QList<AliasCandidate> fetchCandidates(const TableInfo& aliases, const Column& id, const Column& owner,
        const Column& alias, const QString& query, int limit = candidateLimit);

    /// The owners of the candidates ranked against `query` as given (wildcards included), best first, one
    /// entry per owner, at most resultLimit.
    static QStringList rankedIds(const QString& query, const QList<AliasCandidate>& candidates);

    /// The rows of `table` whose `key` column is one of `ids`, in the order of `ids`; an id without a row
    /// is skipped. One statement; none for an empty list.
    template <typename T>
    static std::vector<typename T::Record> rowsInOrder(
        const T& table, const Column& key, QString T::Record::*keyField, const QStringList& ids)
    {
        std::vector<typename T::Record> out;
        if (ids.isEmpty())
            return out;
        std::vector<SqlValue> binds(ids.begin(), ids.end());
        QHash<QString, typename T::Record> byId;
        for (auto& row :
            table.select(key.quoted() + QLatin1String(" IN (") + placeholders(ids.size()) + QLatin1Char(')'), binds))
            byId.insert(row.*keyField, std::move(row));
        out.reserve(size_t(ids.size()));
        for (const QString& id : ids) {
            const auto it = byId.constFind(id);
            if (it != byId.constEnd())
                out.push_back(*it);
        }
        return out;
    }

    /// "?, ?, ..." with `count` placeholders.
    static QString placeholders(qsizetype count);
};

} // namespace zq::db
