#include "core/database/schema_migration.h"

#include "core/constants/app_constants.h"
#include "core/constants/stored_settings.h"
#include "core/constants/style_defaults.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"

namespace zq::db {

namespace {

    // Lives for a single apply call and needs both handles: the database for typed row access and
    // the connection for raw statements.
    class Steps {
    public:
        Steps(AppDatabase& db, Connection& conn)
            : m_db(db)
            , m_conn(conn)
        {
        }

        void create(const TableInfo& table) { m_conn.execute(table.createStatement()); }

        void addColumn(const TableInfo& table, const Column& column)
        {
            const auto rows = m_conn.query(
                QLatin1String("PRAGMA table_info(") + quoteIdentifier(table.sqlName()) + QLatin1Char(')'));
            for (const auto& row : rows)
                if (const SqlValue* name = row.find(QLatin1String("name")); name && sql::toText(*name) == column.name())
                    return;
            m_conn.execute(table.addColumnStatement(column));
        }

        void empty(const TableInfo& table)
        {
            // Has no WHERE clause, so every row of the table goes.
            m_conn.execute(QLatin1String("DELETE FROM ") + quoteIdentifier(table.sqlName()));
        }

        void insertStyleIfMissing(const StyleConfigsCompanion& row)
        {
            // row.target must be present, since its value() is the lookup key. A row already
            // stored for that target is left untouched, even if its columns differ from the
            // defaults.
            if (m_db.styleConfigs.selectOne(m_db.styleConfigs.target, row.target.value()))
                return;
            m_db.styleConfigs.insert(row);
        }

        /// A new file's style row: every column, from the kind's defaults.
        void insertNewFileStyle(const QString& target)
        {
            // The optional from forKind is dereferenced without a check, so each target passed
            // here must be a kind it knows.
            const StyleDefaults style = *StyleDefaults::forKind(target);
            insertStyleIfMissing(StyleConfigsCompanion::insert(
                target, QString(style.fontFamily), style.fontSize, QString(style.color), style.opacity));
        }

        /// The style row an upgrade step of version 3 adds: only the columns of that version, named one by one,
        /// since a later step's column is not there yet (that step's addColumn gives the row its default).
        void insertVersion3Style(const QString& target)
        {
            const StyleDefaults style = *StyleDefaults::forKind(target);
            insertStyleIfMissing(StyleConfigsCompanion { .target = target,
                .fontFamily = QString(style.fontFamily),
                .fontSize = style.fontSize,
                .color = QString(style.color),
                .opacity = style.opacity });
        }

        void insertSettingIfMissing(const StoredSetting& setting)
        {
            // A stored setting keeps its current value; only a missing key gets the default text.
            if (m_db.appSettingsTable.selectOne(m_db.appSettingsTable.key, setting.keyText()))
                return;
            m_db.appSettingsTable.insert(AppSettingsTableCompanion::insert(setting.keyText(), setting.defaultValue()));
        }

        void createAll()
        {
            // Tables come first so the style and setting inserts that follow have their tables.
            for (const TableInfo* table : m_db.allSchemaEntities())
                create(*table);
            for (const QString& target : SchemaMigration::newFileStyleTargets())
                insertNewFileStyle(target);
            for (const StoredSetting& setting : SchemaMigration::newFileSettings())
                insertSettingIfMissing(setting);
        }

        void upgrade(qint64 from)
        {
            auto& db = m_db;
            // Each from < N block is the step up to version N, run in ascending order. A file at
            // version 5 therefore runs the blocks for 6 through 11, and a file at version 10 runs
            // only the favorites step.
            if (from < 2)
                addColumn(db.styleConfigs, db.styleConfigs.opacity);
            if (from < 3)
                insertVersion3Style(AppConstants::chronoKind);
            if (from < 4) {
                create(db.players);
                create(db.playerTranslations);
                create(db.playerAliases);
                insertSettingIfMissing(Setting::kbLanguage);
            }
            // The player tables are emptied in step 5 and again in step 6; emptyPlayers clears
            // translations and aliases before players.
            if (from < 5)
                emptyPlayers();
            if (from < 6) {
                // Only a file at version 4 or 5 had a players table before this run. For a lower
                // version, step 4 has just created the table from the current descriptor.
                if (from > 3)
                    addColumn(db.players, db.players.wikipediaUrls);
                emptyPlayers();
            }
            if (from < 7) {
                create(db.tournaments);
                create(db.tournamentTranslations);
                create(db.tournamentAliases);
            }
            if (from < 8) {
                // The tournament tables are emptied children first, with translations and aliases
                // before tournaments.
                empty(db.tournamentTranslations);
                empty(db.tournamentAliases);
                empty(db.tournaments);
            }
            if (from < 9) {
                // Same reasoning as step 6: players existed before this run only when from is
                // above 3, and tournaments only when from is above 6.
                if (from > 3) {
                    addColumn(db.players, db.players.isCustom);
                    addColumn(db.players, db.players.gender);
                }
                if (from > 6)
                    addColumn(db.tournaments, db.tournaments.isCustom);
            }
            if (from < 10) {
                create(db.diagramCategories);
                create(db.diagrams);
            }
            if (from < 11)
                create(db.favorites);
        }

    private:
        void emptyPlayers()
        {
            empty(m_db.playerTranslations);
            empty(m_db.playerAliases);
            empty(m_db.players);
        }

        AppDatabase& m_db;
        Connection& m_conn;
    };

}

const QStringList& SchemaMigration::newFileStyleTargets()
{
    // Built once on first call; the list order is the order createAll inserts the style rows.
    static const QStringList targets { AppConstants::messageKind, AppConstants::timerKind, AppConstants::chronoKind };
    return targets;
}

const std::vector<StoredSetting>& SchemaMigration::newFileSettings()
{
    static const std::vector<StoredSetting> settings { Setting::isDarkMode, Setting::kbLanguage };
    return settings;
}

void SchemaMigration::apply(AppDatabase& database, Connection& connection)
{
    // SQLite reports user_version 0 for a file whose version was never set, which selects
    // createAll below.
    const qint64 stored = sql::toInteger(connection.scalar(QStringLiteral("PRAGMA user_version")));
    if (stored < AppDatabase::schemaVersion) {
        database.inTransaction([&] {
            Steps steps(database, connection);
            if (stored == 0)
                steps.createAll();
            else
                steps.upgrade(stored);
            // The version is written as literal text in the statement rather than as a bound
            // value.
            connection.execute(QStringLiteral("PRAGMA user_version = ") + QString::number(AppDatabase::schemaVersion));
        });
    }
    // A file above the current version runs no step and keeps its version.
    connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace zq::db
