#pragma once

#include "core/constants/stored_settings.h"

#include <QStringList>

#include <vector>

namespace zq::db {

class AppDatabase;
class Connection;

/// Brings a freshly opened file to the current schema version.
///
/// A new file (user version 0) gets the thirteen tables and its default rows; an older one runs the
/// upgrade steps from its version. Either runs in one transaction together with the user-version
/// write, so a failing step leaves the file exactly as it was and the next open runs the same steps
/// again. Every step is idempotent (a column is added only when missing, a default row only when its
/// key is missing), so files left half-upgraded by earlier builds open as well. The foreign-key
/// pragma is issued after the transaction, since SQLite ignores it inside one.
class SchemaMigration {
public:
    static void apply(AppDatabase& database, Connection& connection);

    /// The kinds whose style rows a new file holds, in the order written, each with StyleDefaults::forKind.
    static const QStringList& newFileStyleTargets();
    /// The settings a new file holds, in the order written, each with its default text.
    static const std::vector<StoredSetting>& newFileSettings();
};

} // namespace zq::db
