// The files by which the multi-window tests and their helper processes hand each other a pid or a token.
#include "handed_file.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(bytes);
}

TEST(HandedFile, IsTakenOnlyOnceItsWriterHasWrittenAllOfIt)
{
    const struct {
        const char* name;
        std::optional<QByteArray> there; // written before the reader starts, as a writer halfway through would
        std::optional<QByteArray> later; // appended while the reader waits; "hand" hands the whole text instead
        std::chrono::milliseconds deadline;
        QByteArray taken;
    } rows[] = {
        { "handed while the reader waits", std::nullopt, QByteArray("hand"), 10s, "4711" },
        { "there but not whole yet", QByteArray("47"), QByteArray("11\n"), 10s, "4711" },
        { "never whole", QByteArray("47"), std::nullopt, 300ms, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pid"));
        if (row.there)
            writeRaw(path, *row.there);
        if (row.later) {
            const QByteArray later = *row.later;
            QTimer::singleShot(50ms, [path, later] {
                if (later == "hand")
                    zq::test::handFile(path, "4711");
                else
                    writeRaw(path, later);
            });
        }
        EXPECT_EQ(zq::test::takeHandedFile(path, row.deadline), row.taken);
    }
}

} // namespace
