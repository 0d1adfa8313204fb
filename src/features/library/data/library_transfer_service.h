#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace zq::db {
class AppDatabase;
}

namespace zq {

/// The file is not an exchange file of this program, or of a version it does not read.
class LibraryFormatError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A value of the exchange file has the wrong type; the text names where it stands.
class LibraryTypeError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What an import added.
struct LibraryImportCounts {
    int phrases = 0;
    int diagrams = 0;
    bool operator==(const LibraryImportCounts&) const = default;
};

/// Builds and merges the library exchange file (".zelqorin"): every phrase category holding a phrase and
/// every user diagram, by category. Shipped reference diagrams are never written.
class LibraryTransferService {
public:
    static inline const QString extension = QStringLiteral(".zelqorin");
    /// Files larger than this are refused unread.
    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
    /// Files nesting lists and objects deeper than this are refused before they are parsed; the format
    /// itself needs four levels.
    static constexpr int maxNestingDepth = 64;

    /// `now` gives the local time written as "exportedAt".
    explicit LibraryTransferService(
        db::AppDatabase& database, std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); });

    /// Reads the store (one job) and answers the exchange map.
    QCoro::Task<nlohmann::ordered_json> buildExport();
    /// The number of phrases and diagrams the map lists; missing lists count as empty.
    static int countItems(const nlohmann::ordered_json& map);
    /// Checks the whole map first (LibraryFormatError for "format" and "version", LibraryTypeError for any
    /// other rule), then merges it in one transaction: names match exactly, a phrase already in its category
    /// and a diagram with the same title and position in its category are skipped. Nothing is stored when
    /// it throws.
    QCoro::Task<LibraryImportCounts> importData(nlohmann::ordered_json map);

    /// Throws as importData does, before any write.
    static void validate(const nlohmann::ordered_json& map);
    /// The file text: one-space indent, non-ASCII as is, no final line break.
    static std::string encode(const nlohmann::ordered_json& map);
    /// The file's bytes as a JSON object; none when they are not JSON, not an object, or nested deeper
    /// than maxNestingDepth.
    static std::optional<nlohmann::ordered_json> decode(const QByteArray& bytes);
    /// Writes `text` beside `path` and renames it over `path` only when all of it reached the disk;
    /// throws std::runtime_error with the reason of the failed step, leaving `path` as it was.
    static void writeFile(const QString& path, const std::string& text);
    /// "bibliotheque-YYYY-MM-DD.zelqorin".
    static QString suggestedFileName(QDate date);
    /// The path, with ".zelqorin" appended unless it ends so ignoring case.
    static QString withExtension(const QString& path);
    /// "exportedAt": local date and time to the millisecond, no zone.
    static QString exportedAtText(const QDateTime& time);

private:
    db::AppDatabase& m_database;
    std::function<QDateTime()> m_now;
};

} // namespace zq
