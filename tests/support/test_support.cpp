/*
 * Gathers the waiting, logging, pixel, process and input helpers the tests share. Most of the
 * waiting rests on waitUntil(), which keeps the event loop turning in small slices until a
 * condition holds or a deadline passes. finishTask() builds on it to keep a test from unwinding
 * while an awaited task still runs.
 */
#include "test_support.h"

#include "core/database/app_database.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QSemaphore>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shlobj.h>
#endif

namespace zq::test {

// Past the deadline the condition is checked once more, so a result that arrived during the last
// event pass still counts.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    QDeadlineTimer timer(deadline);
    while (!done()) {
        if (timer.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Runs objects released with deleteLater() before the condition is checked again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void detail::finishTask(const bool& finished, std::chrono::milliseconds deadline)
{
    if (waitUntil([&] { return finished; }, deadline))
        return;
    // Throwing now would leave the task running: a QCoro::Task cannot be cancelled, and its frame cannot be
    // destroyed while it is suspended, since what it awaits (a timer, a future's watcher, a signal) would later
    // resume freed memory. Keeping only await's own variables alive would not do either: the task and what it
    // awaits point into the caller's frame too (its arguments, the test's fixture and promises), which the
    // exception unwinds, so a slow task would write into the next test. Only an ended task points nowhere.
    constexpr std::chrono::seconds grace(60);
    // A task that ends within the grace period still fails the test through the exception below,
    // but by then nothing points into the frame being unwound.
    if (!waitUntil([&] { return finished; }, grace)) {
        std::fprintf(stderr,
            "zq::test::await: a task missed its deadline of %lld ms and still ran %lld s later; stopping the "
            "process, since the task points into a frame that is about to end\n",
            static_cast<long long>(deadline.count()), static_cast<long long>(grace.count()));
        std::fflush(stderr);
        std::abort();
    }
    throw std::runtime_error("task did not finish before the deadline");
}

LogCapture::LogCapture()
{
    // Lines are appended under the same mutex that lines(), contains() and clear() take.
    m_previous = zq::setLogSink([this](const QString& line) {
        QMutexLocker lock(&m_mutex);
        m_lines << line;
    });
}

// Restores the previous sink, so captures nest and the outer one resumes collecting.
LogCapture::~LogCapture() { zq::setLogSink(std::move(m_previous)); }

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString& fragment) const
{
    QMutexLocker lock(&m_mutex);
    for (const auto& l : m_lines)
        if (l.contains(fragment))
            return true;
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

QString artifactDir()
{
    const QByteArray dir = qgetenv("ZQ_ARTIFACT_DIR");
    // Uses ZQ_ARTIFACT_DIR when it is set and not empty, else the system's temporary folder.
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

bool nearRgb(QRgb a, QRgb b, int tolerance)
{
    // Alpha is ignored, and each channel's difference must be at most `tolerance`: 0x102030 and
    // 0x132030 at tolerance 3 are near.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool nearRgba(QRgb a, QRgb b, int tolerance)
{
    return nearRgb(a, b, tolerance) && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Plain hexadecimal without leading zeros, so 0x00ff00 gives "ff00".
std::string hexRgb(QRgb c) { return QString::number(c, 16).toStdString(); }

bool processAlive(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    // A zero-timeout wait that times out means the process has not ended.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // Reads /proc/<pid>/stat. The state letter follows the last ')' and a space, because a command
    // name may itself hold parentheses. A zombie ("Z") counts as gone, and so does a missing file.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
#endif
}

// Queues a job that blocks on a semaphore with no permits, so the database's work waits until
// release(). The job holds its own share of the semaphore, so the gate outlives this object.
DatabaseHold::DatabaseHold(db::AppDatabase& database)
    : m_gate(std::make_shared<QSemaphore>())
{
    (void)database.run([gate = m_gate] { gate->acquire(); });
}

DatabaseHold::~DatabaseHold() { release(); }

void DatabaseHold::release()
{
    // Taking the gate out makes release() happen only once, so the destructor after an explicit
    // release does nothing.
    if (auto gate = std::exchange(m_gate, nullptr))
        gate->release();
}

QString documentsFolder(const QString& home)
{
#ifdef Q_OS_WIN
    Q_UNUSED(home);
    PWSTR path = nullptr;
    QString folder;
    // On Windows the shell's Documents folder is used, whatever `home` is, and the result is empty
    // if the lookup fails.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
#else
    return QDir(home).filePath(QStringLiteral("Documents"));
#endif
}

int pixelsNear(const QImage& image, const QColor& color, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // Compares red, green and blue only, each within `tolerance`; alpha is ignored.
            if (std::abs(p.red() - color.red()) <= tolerance && std::abs(p.green() - color.green()) <= tolerance
                && std::abs(p.blue() - color.blue()) <= tolerance)
                ++n;
        }
    return n;
}

void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick(). Any other character is sent as a press and
        // release with Key_unknown and the character as the event's text, so widgets that read
        // text() still receive it.
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace zq::test
