/*
 * Exports the phrase and diagram libraries to a JSON document and merges such a document back into
 * the database. buildExport reads both libraries in one transaction and wraps them with a format
 * marker, a version and a timestamp; encode and writeFile turn the result into a file. On import,
 * decode rejects documents nested too deeply or that are not objects, validate checks every field
 * and throws at the first problem, and importData then merges in one transaction. The merge adds
 * only the categories and items that are not already present. countItems tallies items without
 * validating anything.
 */
#include "features/library/data/library_transfer_service.h"

#include "core/database/app_database.h"
#include "core/utils/fen_utils.h"

#include <qcoro/qcorofuture.h>

#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace zq {

using nlohmann::ordered_json;

namespace {

    // Written by buildExport and required by validate as the value of "format".
    const char* const kFormat = "zelqorin-library";
    constexpr int kVersion = 1;
    // Joins title and position into one duplicate key; no title holds this character.
    const QChar kKeySeparator = QChar(u'\0');

    std::string str(const QString& text) { return text.toStdString(); }
    // get<std::string> throws on a non-string value, so merge relies on validate having checked
    // each field it reads.
    QString qstr(const ordered_json& value) { return QString::fromStdString(value.get<std::string>()); }

    // The message names the path and the expected kind, for example
    // "diagramCategories[1].diagrams[0].title is not a text".
    [[noreturn]] void typeError(const std::string& where, const char* expected)
    {
        throw LibraryTypeError(where + " is not " + expected);
    }

    /// The list under `key`, or none when it is missing or null.
    const ordered_json* optionalList(const ordered_json& map, const char* key)
    {
        // A missing key or null gives none, while any other non-list value throws with the bare
        // key as its path.
        const auto it = map.find(key);
        if (it == map.end() || it->is_null())
            return nullptr;
        if (!it->is_array())
            typeError(key, "a list");
        return &*it;
    }

    // Unlike optionalList, a missing key, null or any non-list value all throw.
    const ordered_json& requiredList(const ordered_json& object, const char* key, const std::string& where)
    {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_array())
            typeError(where + "." + key, "a list");
        return *it;
    }

    // Only checks the field and returns nothing; the value is read later by the caller.
    void requireText(const ordered_json& object, const char* key, const std::string& where)
    {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            typeError(where + "." + key, "a text");
    }

    // A missing or null value passes; otherwise it must be a bool when wantBool is set and a text
    // when it is not.
    void optionalOf(const ordered_json& object, const char* key, const std::string& where, bool wantBool)
    {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return;
        if (wantBool ? !it->is_boolean() : !it->is_string())
            typeError(where + "." + key, wantBool ? "a bool" : "a text");
    }

    // A missing or null value gives the fallback; any other value is read as text.
    QString textOr(const ordered_json& object, const char* key, const QString& fallback)
    {
        const auto it = object.find(key);
        return it == object.end() || it->is_null() ? fallback : qstr(*it);
    }

    // Phrases are merged first, then diagrams. Categories are matched by exact name, and the
    // counts include only the phrases and diagrams that were inserted, never the new categories.
    LibraryImportCounts merge(db::AppDatabase& d, const ordered_json& map)
    {
        LibraryImportCounts added;

        QHash<QString, qint64> phraseCategories;
        // Starts at -1, so in an empty database the first new category gets order 0. With a
        // highest existing order of 3, new categories get 4, 5 and so on.
        qint64 nextPhraseCategory = -1;
        for (const auto& category : d.phraseDao.getAllCategories()) {
            // QHash::insert replaces, so when two phrase categories share a name, the last one
            // read takes the imported phrases.
            phraseCategories.insert(category.name, category.id);
            nextPhraseCategory = std::max(nextPhraseCategory, category.sortOrder);
        }
        if (const ordered_json* list = optionalList(map, "phraseCategories")) {
            for (const auto& element : *list) {
                const QString name = qstr(element.at("category"));
                auto found = phraseCategories.constFind(name);
                qint64 categoryId;
                // A new category is added to the map, so the same name appearing again later in
                // the file merges into it.
                if (found == phraseCategories.constEnd()) {
                    categoryId
                        = d.phraseDao.insertCategory(db::CategoriesCompanion::insert(name, ++nextPhraseCategory));
                    phraseCategories.insert(name, categoryId);
                } else {
                    categoryId = *found;
                }
                // Holds the category's existing texts plus those inserted now, so duplicates
                // inside the file are skipped too: ["a", "a"] against an empty category inserts
                // once and counts 1.
                QSet<QString> present;
                qint64 nextPhrase = -1;
                for (const auto& phrase : d.phraseDao.getPhrasesForCategory(categoryId)) {
                    present.insert(phrase.content);
                    nextPhrase = std::max(nextPhrase, phrase.sortOrder);
                }
                for (const auto& text : element.at("phrases")) {
                    const QString content = qstr(text);
                    if (present.contains(content))
                        continue;
                    d.phraseDao.insertPhrase(db::PhrasesCompanion::insert(content, categoryId, ++nextPhrase));
                    present.insert(content);
                    ++added.phrases;
                }
            }
        }

        QHash<QString, qint64> diagramCategories;
        qint64 nextDiagramCategory = -1;
        for (const auto& category : d.diagramDao.getAllCategories()) {
            // Names may repeat: the first by sort order takes the imported diagrams.
            if (!diagramCategories.contains(category.name))
                diagramCategories.insert(category.name, category.id);
            nextDiagramCategory = std::max(nextDiagramCategory, category.sortOrder);
        }
        if (const ordered_json* list = optionalList(map, "diagramCategories")) {
            for (const auto& element : *list) {
                const QString name = qstr(element.at("category"));
                auto found = diagramCategories.constFind(name);
                qint64 categoryId;
                if (found == diagramCategories.constEnd()) {
                    categoryId = d.diagramDao.insertCategory(
                        db::DiagramCategoriesCompanion::insert(name, ++nextDiagramCategory, std::optional<QString> {}));
                    diagramCategories.insert(name, categoryId);
                } else {
                    categoryId = *found;
                }
                QSet<QString> present;
                qint64 nextDiagram = -1;
                for (const auto& diagram : d.diagramDao.getDiagramsForCategory(categoryId)) {
                    // The key joins title and position, so two diagrams with the same title but
                    // different positions are both kept.
                    present.insert(diagram.title + kKeySeparator + diagram.fen);
                    nextDiagram = std::max(nextDiagram, diagram.sortOrder);
                }
                for (const auto& diagram : element.at("diagrams")) {
                    const QString title = qstr(diagram.at("title"));
                    const QString fen = qstr(diagram.at("fen"));
                    const QString key = title + kKeySeparator + fen;
                    if (present.contains(key))
                        continue;
                    // When orientation is missing or null, true is stored.
                    const auto orientation = diagram.find("orientation");
                    auto row = db::DiagramsCompanion::insert(categoryId, title, fen,
                        textOr(diagram, "description", QString()), textOr(diagram, "highlights", QStringLiteral("[]")),
                        textOr(diagram, "arrows", QStringLiteral("[]")),
                        orientation == diagram.end() || orientation->is_null() ? true : orientation->get<bool>(),
                        std::optional<QString> {}, ++nextDiagram);
                    // Set after insert() has built the row, so every imported diagram is stored
                    // with isModified false.
                    row.isModified = false;
                    d.diagramDao.insertDiagram(row);
                    present.insert(key);
                    ++added.diagrams;
                }
            }
        }
        return added;
    }

} // namespace

// The clock is supplied by the caller; buildExport calls it once per export for the timestamp.
LibraryTransferService::LibraryTransferService(db::AppDatabase& database, std::function<QDateTime()> now)
    : m_database(database)
    , m_now(std::move(now))
{
}

QCoro::Task<ordered_json> LibraryTransferService::buildExport()
{
    // One job, so the file shows the store at one moment.
    auto read = m_database.transaction([](db::AppDatabase& d) {
        ordered_json phraseCategories = ordered_json::array();
        for (const auto& category : d.phraseDao.getAllCategories()) {
            const auto phrases = d.phraseDao.getPhrasesForCategory(category.id);
            // Phrase categories with no phrases are left out of the file.
            if (phrases.empty())
                continue;
            ordered_json texts = ordered_json::array();
            for (const auto& phrase : phrases)
                texts.push_back(str(phrase.content));
            phraseCategories.push_back(ordered_json { { "category", str(category.name) }, { "phrases", texts } });
        }
        ordered_json diagramCategories = ordered_json::array();
        for (const auto& category : d.diagramDao.getAllCategories()) {
            ordered_json diagrams = ordered_json::array();
            for (const auto& diagram : d.diagramDao.getDiagramsForCategory(category.id)) {
                // Diagrams carrying a builtinId are not exported, and a category holding only such
                // diagrams is dropped below.
                if (diagram.builtinId)
                    continue;
                diagrams.push_back(
                    ordered_json { { "title", str(diagram.title) }, { "description", str(diagram.description) },
                        { "fen", str(diagram.fen) }, { "highlights", str(diagram.highlights) },
                        { "arrows", str(diagram.arrows) }, { "orientation", diagram.orientation } });
            }
            if (diagrams.empty())
                continue;
            diagramCategories.push_back(ordered_json { { "category", str(category.name) }, { "diagrams", diagrams } });
        }
        return std::make_pair(std::move(phraseCategories), std::move(diagramCategories));
    });
    auto [phraseCategories, diagramCategories] = co_await read;
    // ordered_json keeps the keys in the order written here: format, version, exportedAt, then the
    // two lists.
    co_return ordered_json { { "format", kFormat }, { "version", kVersion },
        { "exportedAt", str(exportedAtText(m_now())) }, { "phraseCategories", std::move(phraseCategories) },
        { "diagramCategories", std::move(diagramCategories) } };
}

// Tolerates any shape: a non-object gives 0, and non-object entries or missing item lists are
// skipped. For example, two phrase categories with 3 and 2 phrases plus one diagram category with
// 4 diagrams give 9. The format and version are not checked.
int LibraryTransferService::countItems(const ordered_json& map)
{
    int total = 0;
    auto add = [&](const char* listKey, const char* itemsKey) {
        const auto list = map.find(listKey);
        if (list == map.end() || !list->is_array())
            return;
        for (const auto& element : *list) {
            if (!element.is_object())
                continue;
            const auto items = element.find(itemsKey);
            if (items != element.end() && items->is_array())
                total += static_cast<int>(items->size());
        }
    };
    if (!map.is_object())
        return 0;
    add("phraseCategories", "phrases");
    add("diagramCategories", "diagrams");
    return total;
}

// Checks run in order (object, format, version, then each list) and stop at the first throw.
// Either list may be missing or null.
void LibraryTransferService::validate(const ordered_json& map)
{
    if (!map.is_object())
        throw LibraryFormatError("not a zelqorin library file");
    const auto format = map.find("format");
    if (format == map.end() || !format->is_string() || format->get<std::string>() != kFormat)
        throw LibraryFormatError("not a zelqorin library file");
    // 1.0 and "1" are not integers; nlohmann keeps the written kind.
    const auto version = map.find("version");
    // Signed and unsigned integers are both compared with kVersion, while a floating 1.0 fails
    // is_number_integer.
    if (version == map.end() || !version->is_number_integer()
        || (version->is_number_unsigned() ? version->get<std::uint64_t>() != kVersion
                                          : version->get<std::int64_t>() != kVersion))
        throw LibraryFormatError("unsupported library version");

    if (const ordered_json* list = optionalList(map, "phraseCategories")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string where = "phraseCategories[" + std::to_string(i) + "]";
            const auto& element = (*list)[i];
            if (!element.is_object())
                typeError(where, "an object");
            requireText(element, "category", where);
            const auto& phrases = requiredList(element, "phrases", where);
            for (std::size_t j = 0; j < phrases.size(); ++j)
                if (!phrases[j].is_string())
                    typeError(where + ".phrases[" + std::to_string(j) + "]", "a text");
        }
    }
    if (const ordered_json* list = optionalList(map, "diagramCategories")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string where = "diagramCategories[" + std::to_string(i) + "]";
            const auto& element = (*list)[i];
            if (!element.is_object())
                typeError(where, "an object");
            requireText(element, "category", where);
            const auto& diagrams = requiredList(element, "diagrams", where);
            for (std::size_t j = 0; j < diagrams.size(); ++j) {
                const std::string at = where + ".diagrams[" + std::to_string(j) + "]";
                const auto& diagram = diagrams[j];
                if (!diagram.is_object())
                    typeError(at, "an object");
                requireText(diagram, "title", at);
                requireText(diagram, "fen", at);
                // The length is counted in QString UTF-16 units after conversion, then compared
                // with maxStoredFenLength.
                if (qstr(diagram.at("fen")).size() > maxStoredFenLength)
                    throw LibraryTypeError(at + ".fen is longer than " + std::to_string(maxStoredFenLength));
                optionalOf(diagram, "description", at, false);
                optionalOf(diagram, "highlights", at, false);
                optionalOf(diagram, "arrows", at, false);
                optionalOf(diagram, "orientation", at, true);
            }
        }
    }
}

QCoro::Task<LibraryImportCounts> LibraryTransferService::importData(ordered_json map)
{
    // Validation runs before any database job is created, so an invalid document throws before
    // anything is merged.
    validate(map);
    auto merged = m_database.transaction([map = std::move(map)](db::AppDatabase& d) { return merge(d, map); });
    co_return co_await merged;
}

std::string LibraryTransferService::encode(const ordered_json& map)
{
    // An indent of one space, no escaping of non-ASCII characters, and invalid UTF-8 replaced by
    // U+FFFD instead of throwing.
    return map.dump(1, ' ', false, ordered_json::error_handler_t::replace);
}

std::optional<ordered_json> LibraryTransferService::decode(const QByteArray& bytes)
{
    // Counted before parsing: a document nested a hundred thousand levels deep overflows the stack when
    // it is later copied or destroyed.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    // Brackets inside strings are ignored and escaped quotes do not end a string, so {"a":"[["}
    // reaches a depth of only 1.
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNestingDepth)
                return std::nullopt;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // With exceptions turned off, malformed input gives a discarded value instead of throwing; a
    // valid top level that is not an object is rejected too.
    ordered_json value = ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

void LibraryTransferService::writeFile(const QString& path, const std::string& text)
{
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // commit() of Qt 6.4 renames even when its own final flush fails: the buffered rest is written and
    // checked here first.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        // Cancelling makes sure the partial file never replaces the target.
        file.cancelWriting();
        throw std::runtime_error(reason);
    }
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

QString LibraryTransferService::suggestedFileName(QDate date)
{
    // Month and day are padded to two digits (month 3 and day 5 give "-03-05"), while the year is
    // not padded here.
    return QStringLiteral("bibliotheque-%1-%2-%3")
               .arg(date.year())
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.day(), 2, 10, QLatin1Char('0'))
        + extension;
}

QString LibraryTransferService::withExtension(const QString& path)
{
    // The match ignores case, so an upper-case spelling of the extension counts as present and is
    // not added twice.
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

QString LibraryTransferService::exportedAtText(const QDateTime& time)
{
    // QDateTime keeps milliseconds only, so the microsecond digits never apply.
    const QDate date = time.date();
    // Writes the year padded to four digits, then "T", then hours, minutes, seconds and
    // milliseconds with no zone suffix; a year of 987 prints as "0987".
    return QStringLiteral("%1-%2-%3T")
               .arg(date.year(), 4, 10, QLatin1Char('0'))
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.day(), 2, 10, QLatin1Char('0'))
        + time.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace zq
