#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zq {

namespace db {
    class AppDatabase;
}

/// Copies the shipped reference diagrams into the diagram library whenever it holds no category at all:
/// a manifest "<root>_manifest.json" (categories in seeding order) and one card file "<root><slug>.json"
/// per category. Names, titles and descriptions are taken in the given language, else French, else the
/// manifest's "name" (for a title: the card id; for a description: empty). Keeps no state between calls.
class DiagramSeedService {
public:
    /// The shipped folder, as a resource path ending in "/".
    static QString shippedAssetRoot() { return QStringLiteral(":/assets/reference_cards/"); }

    /// `assetRoot` is the folder of the manifest and card files, ending in "/".
    explicit DiagramSeedService(db::AppDatabase& database, QString assetRoot = shippedAssetRoot());

    /// One job on the database worker, one transaction that takes the write lock before the emptiness test
    /// (another process seeding the same file meanwhile is waited for, up to the busy timeout): the test,
    /// the manifest, then each card file read and its category and diagrams inserted. A missing or invalid manifest
    /// seeds nothing; an unreadable card file leaves its category empty; a store error rolls every row of the seeding
    /// back and passes on.
    QCoro::Task<> seedIfEmpty(QString lang);

private:
    db::AppDatabase& m_database;
    QString m_assetRoot;
};

} // namespace zq
