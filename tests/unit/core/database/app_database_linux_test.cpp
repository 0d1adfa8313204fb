// The cases that need POSIX file permissions and users.
#include "db_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <cstdlib>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace zq::db;
using zq::test::result;

namespace {

/// File permissions do not bind root: while alive, a root process acts (process-wide) as the unprivileged
/// user that it makes the owner of `paths`. Any other user stays itself.
class UnprivilegedOwner {
public:
    explicit UnprivilegedOwner(const QStringList& paths)
    {
        if (::geteuid() != 0) {
            m_binds = true;
            return;
        }
        constexpr uid_t nobody = 65534;
        for (const QString& path : paths)
            if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                return;
        m_switched = ::seteuid(nobody) == 0;
        m_binds = m_switched;
    }
    ~UnprivilegedOwner()
    {
        if (m_switched && ::seteuid(0) != 0)
            std::abort();
    }
    UnprivilegedOwner(const UnprivilegedOwner&) = delete;
    UnprivilegedOwner& operator=(const UnprivilegedOwner&) = delete;

    /// Whether file permissions now apply to this process.
    bool binds() const { return m_binds; }

private:
    bool m_binds = false;
    bool m_switched = false;
};

// A file or folder that cannot be written would fail every later change one by one; the open says so once.
TEST(AppDatabase, AFileOrFolderThatCannotBeWrittenIsLoggedOnceAtTheOpen)
{
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto rwx = rw | QFileDevice::ExeOwner;
    const auto traverse = QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const struct {
        const char* name;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
        const char* line; // "" for none; the path follows it
    } rows[] = {
        { "both writable", rw, rwx, "" },
        { "file read-only", QFileDevice::ReadOwner, rwx,
            "[Startup] The database file is read-only, changes will not be saved: " },
        { "folder read-only", rw, QFileDevice::ReadOwner | QFileDevice::ExeOwner,
            "[Startup] The database folder is not writable, changes will not be saved: " },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        zq::test::TempSupportFolder folder;
        const QString dataFolder = folder.path() + QStringLiteral("/data");
        {
            AppDatabase made(folder.path());
            result(made.run([] {}));
        }
        ASSERT_TRUE(QFile::setPermissions(folder.path(), rwx | traverse));
        QStringList lines;
        std::optional<QString> darkMode;
        {
            UnprivilegedOwner owner({ folder.path(), dataFolder, folder.databaseFile() });
            if (!owner.binds())
                GTEST_SKIP() << "file permissions cannot be made to bind this process";
            ASSERT_TRUE(QFile::setPermissions(folder.databaseFile(), r.file));
            ASSERT_TRUE(QFile::setPermissions(dataFolder, r.folder));
            zq::test::LogCapture log;
            {
                AppDatabase db(folder.path());
                darkMode = result(
                    db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); }));
            }
            lines = log.lines();
            QFile::setPermissions(dataFolder, rwx);
            QFile::setPermissions(folder.databaseFile(), rw);
        }
        EXPECT_EQ(darkMode, QStringLiteral("true")) << "reading still works";
        const QString where
            = QString::fromLatin1(r.line).contains(QLatin1String("folder")) ? dataFolder : folder.databaseFile();
        EXPECT_EQ(lines, *r.line ? QStringList { QString::fromLatin1(r.line) + where } : QStringList {});
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("zelqorin.db") })
            << "the check leaves nothing behind";
    }
}

} // namespace
