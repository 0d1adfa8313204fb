#pragma once

#include "core/utils/log.h"
#include "multi_window/host_protocol.h"

namespace zq::db {
class AppDatabase;
}
class QSemaphore;

#include <QCborMap>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QThread>

class QWidget;

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

/// Lets GoogleTest print QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

/// Spins the event loop until `done()` holds or the deadline passes; answers whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10));

namespace detail {
    /// Spins the event loop until `finished` holds. When that takes longer than the deadline it throws the
    /// time-out, but only once the task has ended; a task that has not ended a minute after its deadline stops
    /// the process with a message on stderr.
    void finishTask(const bool& finished, std::chrono::milliseconds deadline);
}

/// Runs a task to its end on the event loop and answers its value, or throws its exception. A task that takes
/// longer than the deadline makes it throw std::runtime_error("task did not finish before the deadline"),
/// once the task has ended.
template <typename T> T await(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;
    auto wrapper = [](QCoro::Task<T> t, bool* fin, std::optional<T>* v, std::exception_ptr* e) -> QCoro::Task<> {
        try {
            v->emplace(co_await std::move(t));
        } catch (...) {
            *e = std::current_exception();
        }
        *fin = true;
    }(std::move(task), &finished, &value, &error);
    detail::finishTask(finished, deadline);
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<> task, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    bool finished = false;
    std::exception_ptr error;
    auto wrapper = [](QCoro::Task<> t, bool* fin, std::exception_ptr* e) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            *e = std::current_exception();
        }
        *fin = true;
    }(std::move(task), &finished, &error);
    detail::finishTask(finished, deadline);
    if (error)
        std::rethrow_exception(error);
}

/// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& fragment) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    zq::LogSink m_previous;
};

/// Whether a process exists and is not a zombie (Linux /proc); on Windows whether it has not ended.
bool processAlive(qint64 pid);

/// The documents folder the file dialogs open in while HOME names `home`, the test's own home folder with a
/// "Documents" folder. Windows takes no home from the environment: there it is the user's own documents
/// folder, as the shell names it.
QString documentsFolder(const QString& home);

/// The message of the `Error` the task ends with; a test failure, and empty, when it ends otherwise.
template <typename Error, typename T> QString errorOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const Error& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "the task did not fail";
    return {};
}

/// Keeps the database worker busy until release() (or the end of the object): what is queued meanwhile
/// waits behind it, so a test sees the interface while a write it started is still running.
class DatabaseHold {
public:
    explicit DatabaseHold(db::AppDatabase& database);
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    void release();

private:
    std::shared_ptr<QSemaphore> m_gate;
};

/// Path of the built program, for system tests that start it.
inline QString executablePath() { return QStringLiteral(ZQ_EXECUTABLE); }
/// The sub-window program built beside it.
inline QString subWindowExecutablePath() { return QStringLiteral(ZQ_SUB_WINDOW_EXECUTABLE); }

/// The options of a frameless sub-window at that frame, as the host takes them.
inline QCborMap framelessOptions(double left, double top, double width, double height)
{
    QCborMap options;
    options.insert(zq::mw::HostKey::left, left);
    options.insert(zq::mw::HostKey::top, top);
    options.insert(zq::mw::HostKey::width, width);
    options.insert(zq::mw::HostKey::height, height);
    options.insert(zq::mw::HostKey::frameless, true);
    return options;
}

/// The starting position.
inline const QString kStartFen = QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

/// Where tests write the pictures they take for a person to look at: $ZQ_ARTIFACT_DIR, else the temporary folder.
QString artifactDir();

/// Whether two colours differ by at most `tolerance` in each of red, green and blue.
bool nearRgb(QRgb a, QRgb b, int tolerance = 12);
/// The same, alpha included.
bool nearRgba(QRgb a, QRgb b, int tolerance = 3);
/// A colour as hexadecimal text, for failure messages.
std::string hexRgb(QRgb c);

/// How many pixels of the image are within `tolerance` of the colour in each of red, green and blue.
int pixelsNear(const QImage& image, const QColor& color, int tolerance);

/// Types the text into the widget key by key; letters beyond ASCII arrive as the text of an unnamed key, as an
/// input method sends them.
void typeKeys(QWidget* widget, const QString& text);

} // namespace zq::test
