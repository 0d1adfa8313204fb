#include "multi_window/host_server_name.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zq::mw {

namespace {
    const QString kFolderPattern = QStringLiteral("/zelqorin-mw-XXXXXX");
    const char* const kSocketName = "host.sock";
    // sockaddr_un's sun_path holds the path and its closing NUL, and the toolkit keeps one byte more for the
    // leading NUL of an abstract name, on both ends of a connection: 106 bytes on Linux.
    constexpr qsizetype kLongestSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;

    QString folderError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

    bool socketPathFits(const QString& base)
    {
        return QFile::encodeName(base + kFolderPattern + QLatin1Char('/') + QLatin1String(kSocketName)).size()
            <= kLongestSocketPath;
    }

    std::optional<HostServerName::FolderFacts> lstatFacts(const QString& path)
    {
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return std::nullopt;
        return HostServerName::FolderFacts { S_ISDIR(info.st_mode), quint32(info.st_uid),
            quint32(info.st_mode & 07777) };
    }

    // Why another user could rename something in `folder` or in a folder above it (and so put a link where the
    // host's folder was); null when none can. Only its owner and root rename in a folder nobody else may write
    // to, or in a sticky one what they own. `folder` is a path without links: a link is no folder here.
    QString renamableByOthers(const QString& folder, const HostServerName::LookUp& lookUp)
    {
        for (QString path = folder;; path = QFileInfo(path).path()) {
            const auto facts = lookUp(path);
            if (!facts || !facts->folder)
                return QStringLiteral("%1 is not a folder").arg(path);
            const bool trusted = facts->owner == ::geteuid() || facts->owner == 0;
            const bool othersWrite = facts->mode & (S_IWGRP | S_IWOTH);
            if (!trusted || (othersWrite && !(facts->mode & S_ISVTX)))
                return QStringLiteral("another user may rename what %1 holds").arg(path);
            if (path == QLatin1String("/"))
                return {};
        }
    }

    // The runtime folder as the XDG base directory rules allow it: a folder of ours that nobody else may
    // enter. Another user's folder (or a link to one) would let that user move our folder and listen in its
    // place. The path through any link is taken once, so the folder checked is the folder used.
    QString usableRuntimeFolder(const HostServerName::LookUp& lookUp, QString& why)
    {
        const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (given.isEmpty()) {
            why = QStringLiteral("XDG_RUNTIME_DIR is not set");
            return {};
        }
        const QString real = QFileInfo(given).canonicalFilePath();
        const auto facts = real.isEmpty() ? std::nullopt : lookUp(real);
        if (!facts || !facts->folder) {
            why = QStringLiteral("%1 is not a folder").arg(given);
            return {};
        }
        if (facts->owner != ::geteuid() || facts->mode != 0700) {
            why = QStringLiteral("%1 is not a folder of ours with mode 0700").arg(given);
            return {};
        }
        why = renamableByOthers(real, lookUp);
        if (!why.isNull())
            return {};
        if (!socketPathFits(real)) {
            why = QStringLiteral("a socket path in %1 would be longer than %2 bytes").arg(real).arg(kLongestSocketPath);
            return {};
        }
        return real;
    }
}

SocketFolder::~SocketFolder()
{
    if (m_folder == -1)
        return;
    // Through the descriptors, not the names: whatever is now at the folder's path is left alone. The folder
    // holds the one socket the host made, so nothing is removed recursively.
    ::unlinkat(m_folder, kSocketName, 0);
    const QByteArray name = QFile::encodeName(QFileInfo(m_path).fileName());
    struct stat made { };
    struct stat named { };
    if (::fstat(m_folder, &made) == 0 && ::fstatat(m_base, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(named.st_mode) && named.st_dev == made.st_dev && named.st_ino == made.st_ino)
        ::unlinkat(m_base, name.constData(), AT_REMOVEDIR);
    ::close(m_folder);
    ::close(m_base);
}

QString SocketFolder::socketPath() const { return m_path + QLatin1Char('/') + QLatin1String(kSocketName); }

QString HostServerName::make(
    const QString&, std::unique_ptr<SocketFolder>& folder, QString& error, const LookUp& givenLookUp)
{
    const LookUp lookUp = givenLookUp ? givenLookUp : LookUp(lstatFacts);
    // The temporary folder serves where the runtime folder is missing, not ours, too deep for a socket's path
    // or refuses the folder; /tmp where the temporary folder is one that others may rename in.
    QStringList bases;
    QString why;
    const QString runtime = usableRuntimeFolder(lookUp, why);
    if (!runtime.isEmpty())
        bases.append(runtime);
    QStringList failures;
    if (!why.isEmpty() && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        logLine(LogTag::multiWindow + QStringLiteral(" Not using the runtime folder: ") + why);
        failures.append(why);
    }
    for (const QString& temporary : { QDir::tempPath(), QStringLiteral("/tmp") }) {
        const QString real = QFileInfo(temporary).canonicalFilePath();
        if (real.isEmpty() || bases.contains(real))
            continue;
        const QString refused = renamableByOthers(real, lookUp);
        if (refused.isNull()) {
            bases.append(real);
            break;
        }
        logLine(LogTag::multiWindow + QStringLiteral(" Not using the temporary folder: ") + refused);
        failures.append(refused);
    }
    for (const QString& base : bases) {
        if (!socketPathFits(base)) {
            failures.append(
                QStringLiteral("a socket path in %1 would be longer than %2 bytes").arg(base).arg(kLongestSocketPath));
            continue;
        }
        const QByteArray baseName = QFile::encodeName(base);
        const int baseDescriptor = ::open(baseName.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // mkdtemp: a fresh folder only we can enter, so nobody can swap the socket under us.
        QByteArray made = QFile::encodeName(base + kFolderPattern);
        int descriptor = -1;
        if (baseDescriptor != -1 && ::mkdtemp(made.data()))
            descriptor = ::openat(baseDescriptor, made.mid(made.lastIndexOf('/') + 1).constData(),
                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int madeError = errno;
        if (descriptor == -1) {
            const QString failure = QStringLiteral("cannot make a folder in %1: %2").arg(base, folderError(madeError));
            failures.append(failure);
            if (base == runtime)
                logLine(LogTag::multiWindow + QStringLiteral(" Not using the runtime folder: ") + failure);
            if (baseDescriptor != -1)
                ::close(baseDescriptor);
            continue;
        }
        folder.reset(new SocketFolder);
        folder->m_path = QFile::decodeName(made);
        folder->m_base = baseDescriptor;
        folder->m_folder = descriptor;
        return folder->socketPath();
    }
    error = failures.join(QStringLiteral("; "));
    return {};
}

} // namespace zq::mw
