#include "multi_window/host_server_name.h"
#include "core/constants/log_tags.h"

#include "core/utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zq::mw {

namespace {
    const QString kFolderPattern = QStringLiteral("/zelqorin-mw-XXXXXX");
    const QString kSocketName = QStringLiteral("host.sock");
    // sockaddr_un's sun_path holds the path and its closing NUL, and the toolkit keeps one byte more for the
    // leading NUL of an abstract name, on both ends of a connection: 106 bytes on Linux.
    constexpr qsizetype kLongestSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;

    bool socketPathFits(const QString& base)
    {
        return QFile::encodeName(base + kFolderPattern + QLatin1Char('/') + kSocketName).size() <= kLongestSocketPath;
    }

    // The runtime folder as the XDG base directory rules allow it: a folder of ours that nobody else may
    // enter. Another user's folder (or a link to one) would let that user move our folder and listen in its
    // place. The path through any link is taken once, so the folder checked is the folder used.
    QString usableRuntimeFolder(QString& why)
    {
        const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (given.isEmpty()) {
            why = QStringLiteral("XDG_RUNTIME_DIR is not set");
            return {};
        }
        const QString real = QFileInfo(given).canonicalFilePath();
        struct stat info { };
        if (real.isEmpty() || ::lstat(QFile::encodeName(real).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            why = QStringLiteral("%1 is not a folder").arg(given);
            return {};
        }
        if (info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700) {
            why = QStringLiteral("%1 is not a folder of ours with mode 0700").arg(given);
            return {};
        }
        if (!socketPathFits(real)) {
            why = QStringLiteral("a socket path in %1 would be longer than %2 bytes").arg(real).arg(kLongestSocketPath);
            return {};
        }
        return real;
    }
}

QString HostServerName::make(const QString&, std::unique_ptr<QTemporaryDir>& folder, QString& error)
{
    // The temporary folder serves where the runtime folder is missing, not ours, too deep for a socket's path
    // or refuses the folder: the folder made inside it is ours alone.
    QStringList bases;
    QString why;
    const QString runtime = usableRuntimeFolder(why);
    if (!runtime.isEmpty())
        bases.append(runtime);
    bases.append(QDir::tempPath());
    QStringList failures;
    if (!why.isEmpty() && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        logLine(LogTag::multiWindow + QStringLiteral(" Not using the runtime folder: ") + why);
        failures.append(why);
    }
    for (const QString& base : bases) {
        if (!socketPathFits(base)) {
            failures.append(
                QStringLiteral("a socket path in %1 would be longer than %2 bytes").arg(base).arg(kLongestSocketPath));
            continue;
        }
        // mkdtemp: a fresh folder only we can enter, so nobody can swap the socket under us.
        auto made = std::make_unique<QTemporaryDir>(base + kFolderPattern);
        if (!made->isValid()) {
            failures.append(made->errorString());
            if (base == runtime)
                logLine(LogTag::multiWindow + QStringLiteral(" Not using the runtime folder: ") + made->errorString());
            continue;
        }
        QFile::setPermissions(made->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        folder = std::move(made);
        return folder->filePath(kSocketName);
    }
    error = failures.join(QStringLiteral("; "));
    return {};
}

} // namespace zq::mw
