/*
 * Tests that openUrl passes only http and https addresses to the installed UrlLauncher, unchanged,
 * and that it writes exactly one log line when it rejects a text or the launcher fails. The
 * fixture swaps in a RecordingLauncher through setUrlLauncher, which returns the launcher it
 * replaces, and puts that one back on teardown. LogCapture gathers the log lines for comparison.
 */
#include "shared/services/open_url.h"
#include "shared/services/url_launcher.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records every address it is given. When failure is set, it copies the message into error and
// returns false, like a launcher that fails with a reason.
class RecordingLauncher final : public zq::UrlLauncher {
public:
    bool launch(const QString& url, QString& error) override
    {
        opened.append(url);
        if (failure)
            error = *failure;
        return !failure;
    }
    QStringList opened;
    std::optional<QString> failure;
};

class OpenUrlTest : public ::testing::Test {
protected:
    OpenUrlTest()
    {
        // The raw pointer is taken before the unique_ptr moves into the global slot, so the test
        // can still read what was opened while the slot owns the launcher.
        auto owned = std::make_unique<RecordingLauncher>();
        launcher = owned.get();
        previous = zq::setUrlLauncher(std::move(owned));
    }
    // Restoring the replaced launcher keeps this fixture's recorder out of later tests.
    ~OpenUrlTest() override { zq::setUrlLauncher(std::move(previous)); }

    RecordingLauncher* launcher = nullptr;
    std::unique_ptr<zq::UrlLauncher> previous;
    zq::test::LogCapture log;
};

TEST_F(OpenUrlTest, OpensWebAddressesWholeAndRejectsTheRest)
{
    // The scheme match ignores case but must be exactly http or https; "httpx" fails. A blank,
    // quote or line break anywhere rejects an https text too, with the same "Rejected non-HTTP
    // URL" line. Accepted texts reach the launcher unchanged, percent escapes and ampersands
    // included.
    struct Row {
        const char* name;
        QString text;
        bool opened;
    } rows[] = {
        { "https with a path", QStringLiteral("https://zelqorin.example/about/team"), true },
        { "query joined by ampersands",
            QStringLiteral("https://en.example.org/w/index.php?title=A&action=view&x=%25y%25"), true },
        { "capital scheme", QStringLiteral("HTTPS://Zelqorin.Example/"), true },
        { "plain http", QStringLiteral("http://zelqorin.example"), true },
        { "a scheme that only starts with http", QStringLiteral("httpx://zelqorin.example/"), false },
        { "ftp", QStringLiteral("ftp://files.example/a.txt"), false },
        { "mailto", QStringLiteral("mailto:someone@example.org"), false },
        { "bare host", QStringLiteral("zelqorin.example"), false },
        { "empty", QString(), false },
        { "blank inside", QStringLiteral("https://zelqorin.example/a b"), false },
        { "quote inside", QStringLiteral("https://zelqorin.example/\"&calc"), false },
        { "line break inside", QStringLiteral("https://zelqorin.example/a\nb"), false },
        { "javascript", QStringLiteral("javascript:alert(1)"), false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The launcher and the log live across rows, so both are emptied before each one.
        launcher->opened.clear();
        log.clear();
        zq::openUrl(r.text);
        if (r.opened) {
            EXPECT_EQ(launcher->opened, QStringList { r.text });
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(launcher->opened.isEmpty());
            EXPECT_EQ(log.lines(), QStringList { QStringLiteral("[URL] Rejected non-HTTP URL: ") + r.text });
        }
    }
}

TEST_F(OpenUrlTest, LauncherFailureIsOneLogLine)
{
    // The launcher is still called once; its error text follows "[URL] Failed to open: " as the
    // only log line.
    launcher->failure = QStringLiteral("No such file or directory");
    zq::openUrl(QStringLiteral("https://zelqorin.example"));
    EXPECT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("[URL] Failed to open: No such file or directory") });
}

} // namespace
