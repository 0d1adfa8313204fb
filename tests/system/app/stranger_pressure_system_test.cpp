// The real main window in this process, with the real host and the overlay processes of the built program, while
// another process of our user presses on the host's socket: it opens many connections that never say hello and
// opens each again as soon as the host closes it. Driven from outside like a user would (XTest input).
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "core/constants/app_constants.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "multi_window/multi_window_host.h"

#include "main_window_on_new_home.h"
#include "stranger_churn.h"
#include "test_support.h"
#include "ui_driving.h"
#include "xcb_test_platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>

// After Qt: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

const char* const kPressurePathEnv = "ZQ_TEST_PRESSURE_PATH";
const char* const kPressureCountEnv = "ZQ_TEST_PRESSURE_COUNT";
const char* const kPressureChurnEnv = "ZQ_TEST_PRESSURE_CHURN";
// The helper ends by itself at the latest after this, should the test that started it be gone.
constexpr auto kPressureLifetime = 240s;

double millisecondsOf(const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; }

double cpuMilliseconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
}

// The stranger (stranger_churn.h), in a process of its own.
TEST(StrangerPressureHelper, Stranger)
{
    const QByteArray path = qgetenv(kPressurePathEnv);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a helper process";
    zq::test::holdStrangerConnections(path, qEnvironmentVariableIntValue(kPressureCountEnv),
        qEnvironmentVariableIntValue(kPressureChurnEnv) != 0, kPressureLifetime);
}

/// The stranger in a process of its own, at the host's socket; ended with this.
class PressingStranger {
public:
    PressingStranger(const QString& path, int count, bool churn)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPressurePathEnv), path);
        environment.insert(QString::fromLatin1(kPressureCountEnv), QString::number(count));
        environment.insert(QString::fromLatin1(kPressureChurnEnv), churn ? QStringLiteral("1") : QStringLiteral("0"));
        environment.remove(QStringLiteral("GTEST_OUTPUT"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=StrangerPressureHelper.Stranger") });
    }
    ~PressingStranger() { stop(); }
    PressingStranger(const PressingStranger&) = delete;
    PressingStranger& operator=(const PressingStranger&) = delete;

    /// Waits until every connection was open once.
    bool waitOpened()
    {
        return zq::test::waitUntil(
            [&] {
                m_output += m_process.readAllStandardOutput();
                return m_output.contains("OPENED ");
            },
            60s);
    }
    /// Ends it; how many connections it opened in all.
    long long stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_opens;
        m_process.closeWriteChannel();
        if (!zq::test::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, 30s)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        m_output += m_process.readAllStandardOutput();
        const qsizetype at = m_output.indexOf("OPENS ");
        if (at >= 0)
            m_opens = m_output.mid(at + 6, m_output.indexOf('\n', at) - at - 6).toLongLong();
        return m_opens;
    }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
    long long m_opens = 0;
};

/// Follows one window's map state on an X connection of its own, in a thread of its own, so the moment it changes
/// is taken when the server tells it, however busy this process's event loop is.
class MapWatch {
public:
    explicit MapWatch(unsigned long window)
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XSelectInput(m_display, window, StructureNotifyMask);
        XWindowAttributes attributes {};
        m_mapped = XGetWindowAttributes(m_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
        m_thread = std::thread([this] { follow(); });
    }
    ~MapWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    bool mapped() const
    {
        const std::lock_guard lock(m_mutex);
        return m_mapped;
    }
    /// When the map state last changed, if that was after `moment`.
    std::optional<std::chrono::steady_clock::time_point> changedAfter(
        std::chrono::steady_clock::time_point moment) const
    {
        const std::lock_guard lock(m_mutex);
        if (m_changed && *m_changed > moment)
            return m_changed;
        return std::nullopt;
    }

private:
    void follow()
    {
        while (!m_stop) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != MapNotify && event.type != UnmapNotify)
                    continue;
                const std::lock_guard lock(m_mutex);
                m_mapped = event.type == MapNotify;
                m_changed = std::chrono::steady_clock::now();
            }
            pollfd readable { ConnectionNumber(m_display), POLLIN, 0 };
            ::poll(&readable, 1, 50);
        }
    }

    Display* m_display;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    bool m_mapped = false;
    std::optional<std::chrono::steady_clock::time_point> m_changed;
};

const char* const kOwnProcessEnv = "ZQ_TEST_PRESSURE_OWN_PROCESS";

class StrangerPressure : public zq::test::MainWindowOnNewHome {
protected:
    /// True in the first process, once the case ran in a new process of this program (the caller then returns):
    /// the window service is one per process and keeps its first host, so each start of the program needs one.
    bool ranInAProcessOfItsOwn()
    {
        if (!qEnvironmentVariableIsEmpty(kOwnProcessEnv))
            return false;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kOwnProcessEnv), QStringLiteral("1"));
        environment.remove(QStringLiteral("GTEST_OUTPUT"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name())) });
        QByteArray output;
        const bool ended = zq::test::waitUntil(
            [&] {
                output += run.readAll();
                return run.state() == QProcess::NotRunning;
            },
            240s);
        if (!ended) {
            run.kill();
            run.waitForFinished(5000);
        }
        output += run.readAll();
        std::cout << output.toStdString() << std::flush;
        EXPECT_TRUE(ended) << "the case did not end";
        EXPECT_EQ(run.exitCode(), 0) << "the case failed (its output is above)";
        EXPECT_FALSE(output.contains("[  SKIPPED ]")) << "the case was skipped";
        return true;
    }

    bool clickUntil(const char* name, const std::function<bool()>& done)
    {
        return zq::test::clickUntil(
            input, [&] { return child(name); }, done, 25s);
    }

    /// Types a message and shows its overlay.
    void showMessageOverlay(const QString& text)
    {
        auto& message = registry.get<zq::MessageNotifier>();
        ASSERT_TRUE(input.focus(child("messageField")));
        ASSERT_TRUE(input.type(text));
        ASSERT_TRUE(zq::test::waitUntil([&] { return !message.state().text.isEmpty(); }, 10s));
        ASSERT_TRUE(clickUntil("messageShowButton", [&] { return message.isOverlayVisible(); }));
        ASSERT_TRUE(zq::test::waitUntil([&] { return overlayViewable(zq::AppConstants::messageKind, true); }, 30s))
            << "the message overlay did not map";
    }
};

// A thousand connections, each opened again as soon as the host closes it: every hide-all press still takes
// effect, and a hide at once, as on a quiet host.
TEST_F(StrangerPressure, EveryHideAllPressTakesEffectWhileAStrangerReconnectsAThousandConnections)
{
    if (ranInAProcessOfItsOwn())
        return;
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(showMessageOverlay(QStringLiteral("Churn")));
    const std::vector<unsigned long> keys = defaultHideAllKeys();
    ASSERT_FALSE(keys.empty());
    const QString kind = zq::AppConstants::messageKind;

    const unsigned long overlay = pixels.display().findByTitle(zq::AppConstants::overlayTitle(kind));
    ASSERT_NE(overlay, 0UL);
    MapWatch watch(overlay);
    ASSERT_TRUE(watch.isOpen());

    PressingStranger stranger(program->host().serverName(), 1000, true);
    ASSERT_TRUE(stranger.waitOpened()) << stranger.output().constData();

    // One press, held 100 ms at least, then the shortcut's repeat guard and a user's pace; how long the window's
    // map state took to change after it, none if it did not within 8 s.
    const auto press = [&]() -> std::optional<std::chrono::steady_clock::duration> {
        const bool shown = watch.mapped();
        const auto pressedAt = std::chrono::steady_clock::now();
        if (!input.press(keys))
            return std::nullopt;
        std::optional<std::chrono::steady_clock::time_point> changed;
        zq::test::waitUntil(
            [&] {
                if (!changed)
                    changed = watch.changedAfter(pressedAt);
                return changed && std::chrono::steady_clock::now() - pressedAt >= 100ms;
            },
            8s);
        input.releaseAll();
        const auto releasedAt = std::chrono::steady_clock::now();
        zq::test::waitUntil([&] {
            const auto now = std::chrono::steady_clock::now();
            return now - releasedAt >= 250ms && now - pressedAt >= 500ms;
        });
        if (!changed || watch.mapped() == shown)
            return std::nullopt;
        return *changed - pressedAt;
    };

    // Hides timed, as a user feels them; the press between that brings the overlay back only has to work.
    constexpr int presses = 20;
    std::vector<double> took;
    int withoutEffect = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuMilliseconds();
    for (int i = 0; i < presses; ++i) {
        if (!watch.mapped() && !press())
            ++withoutEffect;
        const auto hidden = press();
        if (!hidden) {
            ++withoutEffect;
            continue;
        }
        took.push_back(std::chrono::duration<double, std::milli>(*hidden).count());
    }
    const double cpuShare = (cpuMilliseconds() - cpuBefore) / double(wall.elapsed());
    const long long opens = stranger.stop();
    std::sort(took.begin(), took.end());
    const auto at = [&](double q) {
        return took.empty() ? 0.0 : took[std::min(took.size() - 1, size_t(q * double(took.size() - 1) + 0.5))];
    };
    std::printf("Under %lld stranger connections in %.1f s: %zu presses took p50 %.0f ms, p95 %.0f ms, max %.0f ms; "
                "%d presses without effect within 8 s; this process used %.0f %% of a core\n",
        opens, double(wall.elapsed()) / 1000.0, took.size(), at(0.5), at(0.95), took.empty() ? 0.0 : took.back(),
        withoutEffect, 100.0 * cpuShare);
    RecordProperty("hide_all_p95_ms", std::to_string(at(0.95)));
    EXPECT_EQ(withoutEffect, 0);
    // A quiet machine gives a p95 of 30-50 ms (the bench's figure), a stall of the kind the churn caused before
    // took seconds; the bound leaves room for a loaded 2-core machine running other tests beside this one.
    EXPECT_LT(at(0.95), 250.0);
}

struct LoweredLimitRow {
    const char* name;
    rlim_t limit;
};

void PrintTo(const LoweredLimitRow& row, std::ostream* os) { *os << row.name; }

class StrangerPressureUnderALowerLimit : public StrangerPressure,
                                         public ::testing::WithParamInterface<LoweredLimitRow> { };

// The descriptor limit lowered after start, then a stranger holding 200 silent connections: the host holds no more
// of them than the limit in force allows, so a new overlay still opens and a pin is still saved.
TEST_P(StrangerPressureUnderALowerLimit, ANewOverlayOpensAndAPinIsSaved)
{
    if (ranInAProcessOfItsOwn())
        return;
    const LoweredLimitRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto& message = registry.get<zq::MessageNotifier>();
    auto& favorites = registry.get<zq::FavoritesNotifier>();
    const QString text = QStringLiteral("Lowered");
    ASSERT_TRUE(input.focus(child("messageField")));
    ASSERT_TRUE(input.type(text));
    ASSERT_TRUE(zq::test::waitUntil([&] { return message.state().text == text; }, 10s));

    const qsizetype inUse = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    std::printf("This process holds %lld descriptors before the limit of %llu\n", qint64(inUse),
        static_cast<unsigned long long>(row.limit));
    ASSERT_LT(rlim_t(inUse) + 8, row.limit) << "this process holds " << inUse << " descriptors, too many for the row";
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = row.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    struct Restore {
        rlimit saved;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    } restore { saved };

    const zq::test::LogCapture log;
    PressingStranger stranger(program->host().serverName(), 200, false);
    ASSERT_TRUE(stranger.waitOpened()) << stranger.output().constData();

    // One click each, as a user gives: a retry would only wait for the host to time its strangers out.
    ASSERT_TRUE(input.click(child("messageShowButton")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return overlayViewable(zq::AppConstants::messageKind, true); }, 15s))
        << "no overlay: "
        << log.lines().filter(QStringLiteral("Window")).mid(0, 20).join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(input.click(child("messagePinButton")));
    EXPECT_TRUE(zq::test::waitUntil([&] { return favorites.isPinned(zq::FavoriteKind::message, text); }, 5s))
        << "not pinned: " << log.lines().mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, StrangerPressureUnderALowerLimit,
    ::testing::Values(LoweredLimitRow { "To40", 40 }, LoweredLimitRow { "To64", 64 }),
    [](const ::testing::TestParamInfo<LoweredLimitRow>& info) { return std::string(info.param.name); });

} // namespace
