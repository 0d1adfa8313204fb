/*
 * Fills an empty diagram library from JSON assets: one manifest array of categories and one card
 * array per category slug, all under a single root path. seedIfEmpty queues seed on the database
 * worker. seed opens one transaction and returns at once when any category exists; otherwise it
 * loads the manifest and, for each entry in order, inserts the category and then the diagrams of
 * its card file. Read and parse failures are logged and become empty lists, so they never end the
 * transaction early. Store errors are not caught here.
 */
#include "features/diagrams/data/diagram_seed_service.h"

#include "core/constants/log_tags.h"
#include "core/database/app_database.h"
#include "core/models/arrow_annotation.h"
#include "core/models/diagram_card.h"
#include "core/models/square_highlight.h"
#include "core/utils/log.h"

#include <QFile>
#include <QMap>

#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace zq {

namespace {

    using Json = nlohmann::ordered_json;

    /// One category of the manifest.
    struct ManifestEntry {
        QString slug;
        QString name;
        // Maps a language code to a display name, taken from the optional "names" object and read
        // by inLanguage.
        QMap<QString, QString> names;
        // Stays 0 when the manifest gives no sortOrder or gives null.
        qint64 sortOrder = 0;

        static ManifestEntry fromJson(const Json& json);
    };

    // A value that is not a string is kept as its compact JSON text, so a number 3 under "names"
    // becomes "3" instead of failing the entry.
    QString textForm(const Json& value)
    {
        return value.is_string() ? QString::fromStdString(value.get<std::string>())
                                 : QString::fromStdString(value.dump());
    }

    // Throws when the key is absent or not a string. loadManifest catches this and drops the whole
    // manifest, not only this entry.
    QString requiredText(const Json& json, const char* key)
    {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            throw std::runtime_error(std::string("manifest entry has no \"") + key + "\" text");
        return QString::fromStdString(it->get<std::string>());
    }

    qint64 wholeSortOrder(const Json& json)
    {
        const auto it = json.find("sortOrder");
        if (it == json.end() || it->is_null())
            return 0;
        if (!it->is_number())
            throw std::runtime_error("manifest entry \"sortOrder\" is not a number");
        // Integers pass through unchanged. An unsigned value above the qint64 maximum is clamped
        // to that maximum instead of wrapping.
        if (it->is_number_integer())
            return it->is_number_unsigned() ? static_cast<qint64>(
                       std::min<std::uint64_t>(it->get<std::uint64_t>(), std::numeric_limits<qint64>::max()))
                                            : it->get<qint64>();
        // Truncated toward zero; kept inside the column's range.
        const double value = std::trunc(it->get<double>());
        // 9.2e18 lies just under the qint64 limit, so the cast below is always defined. For
        // example, 2.9 gives 2 and -2.9 gives -2, while a non-finite value throws.
        if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
            throw std::runtime_error("manifest entry \"sortOrder\" is out of range");
        return static_cast<qint64>(value);
    }

    ManifestEntry ManifestEntry::fromJson(const Json& json)
    {
        ManifestEntry entry;
        entry.slug = requiredText(json, "slug");
        entry.name = requiredText(json, "name");
        // A missing or non-object "names" leaves the map empty, so only the manifest's "name" is
        // used.
        if (const auto it = json.find("names"); it != json.end() && it->is_object()) {
            for (const auto& [key, value] : it->items())
                entry.names.insert(QString::fromStdString(key), textForm(value));
        }
        entry.sortOrder = wholeSortOrder(json);
        return entry;
    }

    Json readJsonFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot open " + path + ": " + file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        // Json::parse throws on malformed text. Both loaders catch that as a std::exception.
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    }

    std::vector<ManifestEntry> loadManifest(const QString& root)
    {
        try {
            // The root is joined without a separator, so it needs its trailing "/" for the
            // manifest to be found inside the folder.
            const Json json = readJsonFile(root + QStringLiteral("_manifest.json"));
            if (!json.is_array())
                throw std::runtime_error("manifest is not an array");
            std::vector<ManifestEntry> entries;
            // One entry that is not an object, or that lacks slug or name text, makes the whole
            // manifest count as invalid.
            for (const auto& element : json) {
                if (!element.is_object())
                    throw std::runtime_error("manifest entry is not an object");
                entries.push_back(ManifestEntry::fromJson(element));
            }
            return entries;
        } catch (const std::exception& e) {
            // The error is logged and swallowed. The function then returns an empty list, which
            // seed treats as nothing to seed.
            logLine(LogTag::diagramSeed + QStringLiteral(" Manifest not found or invalid: ") + errorText(e));
        }
        return {};
    }

    std::vector<DiagramCard> loadCardsFromAsset(const QString& root, const QString& slug)
    {
        try {
            const Json json = readJsonFile(root + slug + QStringLiteral(".json"));
            if (!json.is_array())
                throw std::runtime_error("card file is not an array");
            std::vector<DiagramCard> cards;
            // If one card fails to convert, every card of the file is discarded, because the catch
            // below covers the whole loop.
            for (const auto& element : json)
                cards.push_back(DiagramCard::fromJson(element));
            return cards;
        } catch (const std::exception& e) {
            logLine(LogTag::diagramSeed + QStringLiteral(" Error loading ") + slug + QStringLiteral(".json: ")
                + errorText(e));
        }
        return {};
    }

    // Lookup order is the requested language, then "fr", then the fallback. With lang "en" and
    // only an "fr" text, the "fr" text is returned.
    QString inLanguage(const QMap<QString, QString>& texts, const QString& lang, const QString& fallback)
    {
        if (const auto it = texts.constFind(lang); it != texts.constEnd())
            return *it;
        if (const auto it = texts.constFind(QStringLiteral("fr")); it != texts.constEnd())
            return *it;
        return fallback;
    }

    void seed(db::AppDatabase& d, const QString& root, const QString& lang)
    {
        // The check and the writes are one transaction that takes the write lock first: another instance
        // started at the same moment waits here, then finds the library seeded.
        d.inTransaction([&] {
            // Any existing category, even one the user added, means nothing is seeded.
            if (!d.diagramDao.getAllCategories().empty())
                return;
            const std::vector<ManifestEntry> manifest = loadManifest(root);
            if (manifest.empty()) {
                logLine(LogTag::diagramSeed + QStringLiteral(" Empty manifest — nothing to seed."));
                return;
            }
            logLine(LogTag::diagramSeed + QStringLiteral(" Seeding ") + QString::number(manifest.size())
                + QStringLiteral(" categories…"));
            for (const ManifestEntry& entry : manifest) {
                const QString name = inLanguage(entry.names, lang, entry.name);
                // The category row is written before its card file is read, so an unreadable card
                // file leaves an empty category behind.
                const qint64 categoryId = d.diagramDao.insertCategory(
                    db::DiagramCategoriesCompanion::insert(name, entry.sortOrder, std::optional<QString>(entry.slug)));
                const std::vector<DiagramCard> cards = loadCardsFromAsset(root, entry.slug);
                // The card's index in the file, starting at 0, is passed as the last value of each
                // insert, so the rows follow the file's order.
                for (size_t i = 0; i < cards.size(); ++i) {
                    const DiagramCard& card = cards[i];
                    // Annotations are written anew from what was read: unknown colours become green and
                    // keys of their own are dropped.
                    d.diagramDao.insertDiagram(db::DiagramsCompanion::insert(categoryId,
                        inLanguage(card.names, lang, card.id), card.fen, inLanguage(card.descriptions, lang, {}),
                        SquareHighlight::listToJsonText(card.highlights), ArrowAnnotation::listToJsonText(card.arrows),
                        card.orientation, std::optional<QString>(card.id), static_cast<qint64>(i)));
                }
                logLine(LogTag::diagramSeed + QStringLiteral(" Imported ") + QString::number(cards.size())
                    + QStringLiteral(" cards for \"") + name + QLatin1Char('"'));
            }
        });
    }

} // namespace

// Only a reference to the database is held, so the database must outlive this service.
DiagramSeedService::DiagramSeedService(db::AppDatabase& database, QString assetRoot)
    : m_database(database)
    , m_assetRoot(std::move(assetRoot))
{
}

QCoro::Task<> DiagramSeedService::seedIfEmpty(QString lang)
{
    // The job captures copies of the root and the language, so while it runs on the worker it does
    // not read this object's members.
    auto seeded
        = m_database.run([root = m_assetRoot, lang = std::move(lang)](db::AppDatabase& d) { seed(d, root, lang); });
    co_await seeded;
}

} // namespace zq
