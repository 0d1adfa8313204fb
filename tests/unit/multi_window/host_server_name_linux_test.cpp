// Where the host makes its socket's folder, and what removing it may touch.
#include "multi_window/host_listener.h"
#include "multi_window/host_server_name.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using zq::mw::HostServerName;
using Facts = HostServerName::FolderFacts;

// Uses lstat, so a symbolic link is described as itself rather than followed. The mode keeps the
// permission, setuid, setgid and sticky bits, so a sticky open folder reports 01777. A missing
// path gives nullopt.
std::optional<Facts> realFacts(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Facts { S_ISDIR(info.st_mode), quint32(info.st_uid), quint32(info.st_mode & 07777) };
}

// The ASSERT can only return from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
// stop the test.
void makeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("kept");
}

/// XDG_RUNTIME_DIR and TMPDIR as a test sets them, put back when it ends.
class SavedFolderVariables {
public:
    // qgetenv returns a null array for an unset variable, which lets the destructor tell unset
    // apart from set-but-empty.
    SavedFolderVariables()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR"))
        , m_temporary(qgetenv("TMPDIR"))
    {
    }
    ~SavedFolderVariables()
    {
        // A variable that was unset is unset again instead of being left as an empty value.
        for (const auto& [name, value] : { std::pair { "XDG_RUNTIME_DIR", m_runtime }, { "TMPDIR", m_temporary } })
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // Copying is deleted so that no second copy restores the variables again.
    SavedFolderVariables(const SavedFolderVariables&) = delete;
    SavedFolderVariables& operator=(const SavedFolderVariables&) = delete;

private:
    QByteArray m_runtime;
    QByteArray m_temporary;
};

// Selects which folder the lookUp seam reports with faked facts instead of real ones.
enum class Faked { Nothing, Runtime, AboveRuntime, Temporary };
// The folder the socket's own folder is expected to be made in, with SystemTemporary meaning the
// canonical /tmp.
enum class Base { Runtime, Temporary, SystemTemporary };

struct BaseRow {
    const char* name;
    // A missing runtime folder, as where the host must take a temporary one.
    bool runtimeMissing;
    Faked faked;
    /// What the seam reports of the faked folder; its owner is another user's where `otherOwner`.
    bool otherOwner;
    // The permission bits reported for the faked folder; unused when faked is Nothing.
    quint32 mode;
    Base base;
    // A text the log must contain, or nullptr, meaning that no "Not using" line may name the
    // expected folder.
    const char* logged;
};

// A runtime folder below a folder "p", and a temporary folder, both of ours and 0700 but for the folder the row
// fakes through the seam: the host takes the first of them no other user may rename anything in or above.
TEST(HostServerNameTest, TheHostsFolderGoesWhereNoOtherUserMayRename)
{
    // For example, a sticky 01777 folder of ours above the runtime folder still lets the runtime
    // folder be taken, while 0777 without the sticky bit sends the host to the temporary folder. A
    // missing runtime folder with an unsafe temporary folder ends in /tmp.
    const BaseRow rows[] = {
        { "a runtime folder of ours", false, Faked::Nothing, false, 0, Base::Runtime, nullptr },
        { "a runtime folder of another owner", false, Faked::Runtime, true, 0700, Base::Temporary,
            "is not a folder of ours with mode 0700" },
        { "a runtime folder of ours others may enter", false, Faked::Runtime, false, 0755, Base::Temporary,
            "is not a folder of ours with mode 0700" },
        { "a folder above the runtime folder of another owner", false, Faked::AboveRuntime, true, 0755, Base::Temporary,
            "another user may rename what" },
        { "a folder above the runtime folder open to all", false, Faked::AboveRuntime, false, 0777, Base::Temporary,
            "another user may rename what" },
        { "a sticky folder above the runtime folder", false, Faked::AboveRuntime, false, 01777, Base::Runtime,
            nullptr },
        { "a temporary folder open to all", true, Faked::Temporary, false, 0777, Base::SystemTemporary,
            "Not using the temporary folder: another user may rename what" },
        { "a sticky temporary folder open to all", true, Faked::Temporary, false, 01777, Base::Temporary, nullptr },
        { "a sticky temporary folder of another owner", true, Faked::Temporary, true, 01777, Base::SystemTemporary,
            "Not using the temporary folder: another user may rename what" },
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The expected bases are compared as strings, and faked is compared against looked-up paths,
    // so all of them are built from the canonical path.
    const QString above = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/p");
    const QString runtime = above + QStringLiteral("/rt");
    const QString temporary = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
    // mkpath follows the umask, so each folder is set to 0700 explicitly to make every unfaked
    // check pass.
    for (const QString& folder : { above, runtime, temporary })
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    const SavedFolderVariables saved;
    for (const BaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A missing runtime folder is simulated by pointing XDG_RUNTIME_DIR at a sibling that does
        // not exist.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(row.runtimeMissing ? runtime + QStringLiteral("-none") : runtime));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        const QString faked = row.faked == Faked::Runtime ? runtime
            : row.faked == Faked::AboveRuntime            ? above
            : row.faked == Faked::Temporary               ? temporary
                                                          : QString();
        // Every path gets its real facts except the faked one, which is reported as a folder owned
        // by our effective uid, or that uid plus one for another owner, with the row's mode.
        const HostServerName::LookUp lookUp = [&](const QString& path) -> std::optional<Facts> {
            if (path != faked)
                return realFacts(path);
            return Facts { true, quint32(::geteuid()) + (row.otherOwner ? 1 : 0), row.mode };
        };
        const zq::test::LogCapture log;
        std::unique_ptr<zq::mw::SocketFolder> folder;
        QString error;
        const QString socket = HostServerName::make(QStringLiteral("s"), folder, error, lookUp);
        ASSERT_FALSE(socket.isEmpty()) << error.toStdString();
        const QString expected = row.base == Base::Runtime ? runtime
            : row.base == Base::Temporary                  ? temporary
                                                           : QFileInfo(QStringLiteral("/tmp")).canonicalFilePath();
        // The socket sits in a fresh folder that the host made directly inside the chosen base, so
        // going up two levels gives the base.
        EXPECT_EQ(QFileInfo(QFileInfo(socket).path()).path(), expected);
        // Whatever the seam reported, the real folder made for the socket is checked with lstat:
        // ours and 0700.
        const auto made = realFacts(QFileInfo(socket).path());
        ASSERT_TRUE(made && made->folder);
        EXPECT_EQ(made->owner, quint32(::geteuid()));
        EXPECT_EQ(made->mode, 0700u);
        if (row.logged)
            EXPECT_TRUE(log.contains(QLatin1String(row.logged))) << log.lines().join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(log.lines().filter(QStringLiteral("Not using")).filter(expected).isEmpty())
                << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

// The host's folder, or its socket's, moved aside and another folder of ours put in its place (a link to it, or
// the folder itself): the host removes only what it made, through what it kept from making it.
TEST(HostServerNameTest, WhatIsAtTheFolderOrSocketsNameNowIsLeftAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    const QString ours = base + QStringLiteral("/ours");
    ASSERT_TRUE(QDir().mkpath(ours));
    ASSERT_NO_FATAL_FAILURE(makeFile(ours + QStringLiteral("/host.sock")));
    ASSERT_NO_FATAL_FAILURE(makeFile(ours + QStringLiteral("/keep.txt")));
    const QStringList everything { QStringLiteral("host.sock"), QStringLiteral("keep.txt") };
    const SavedFolderVariables saved;
    // Points the runtime folder at base so the host's folder is made there, which the assertion
    // below checks.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base));

    const struct {
        const char* name;
        bool swapped;
    } rows[] = { { "left as made", false }, { "moved aside, a link to ours in its place", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<zq::mw::SocketFolder> folder;
        QString error;
        const QString socket = HostServerName::make(QStringLiteral("s"), folder, error);
        ASSERT_EQ(QFileInfo(QFileInfo(socket).path()).path(), base) << error.toStdString();
        // A file at the socket's name gives the removal something to remove.
        ASSERT_NO_FATAL_FAILURE(makeFile(socket));
        const QString made = QFileInfo(socket).path();
        const QString aside = made + QStringLiteral(".aside");
        // The made folder is renamed aside, and a symbolic link to ours takes its name.
        if (row.swapped) {
            ASSERT_TRUE(QDir().rename(made, aside));
            ASSERT_TRUE(QFile::link(ours, made));
        }
        // Destroying the SocketFolder is what triggers the removal under test.
        folder.reset();
        // Whichever row runs, ours keeps both of its files.
        EXPECT_EQ(QDir(ours).entryList(QDir::Files, QDir::Name), everything);
        if (row.swapped) {
            EXPECT_TRUE(QFileInfo(made).isSymLink()) << "the link is not ours to remove";
            EXPECT_TRUE(QDir(aside).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
                << "the socket is removed where it is";
            // Cleans up the link and the emptied folder so the next row starts from the same
            // state.
            QFile::remove(made);
            QDir().rmdir(aside);
        } else {
            EXPECT_FALSE(QFileInfo::exists(made));
        }
    }

    // The listener's socket: its folder moved aside and a folder holding a file of that name put in its place.
    const QString folder = base + QStringLiteral("/listening");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A HostListener exercises the same rule for the socket it closes.
    zq::mw::HostListener listener(nullptr);
    ASSERT_TRUE(listener.listen(folder + QStringLiteral("/host.sock"))) << listener.errorString().toStdString();
    // The listening folder is moved aside, and a new folder holding an ordinary file named
    // host.sock takes its place.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_FATAL_FAILURE(makeFile(folder + QStringLiteral("/host.sock")));
    listener.close();
    // Closing removed the socket in the moved folder and left the new folder's file untouched.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/host.sock")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".aside/host.sock")));
}

} // namespace
