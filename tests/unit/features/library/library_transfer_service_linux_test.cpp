// The cases that need the Linux kernel's file size limit.
#include "features/library/data/library_transfer_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using zq::LibraryTransferService;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(LibraryTransferWrite, AWriteRefusedByTheSystemKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("copie.zelqorin"));
    LibraryTransferService::writeFile(path, "earlier export");

    // With a file size limit of 0 the kernel refuses the first byte written out (EFBIG); the text is
    // smaller than the file's buffer, so that happens only at the final flush. SIGXFSZ would end the
    // process instead.
    struct sigaction ignore { };
    struct sigaction previous { };
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit none = before;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    std::string reason;
    try {
        LibraryTransferService::writeFile(path, std::string(1000, 'x'));
    } catch (const std::runtime_error& e) {
        reason = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(contentOf(path), QByteArray("earlier export"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("copie.zelqorin") })
        << "the unfinished copy is removed";
}
