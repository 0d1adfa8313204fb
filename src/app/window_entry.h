#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zq {

/// Before the QApplication of either window role: Qt's own event dispatcher instead of GLib's, unless the
/// environment already says QT_NO_GLIB. Nothing in the program uses a GLib source, and through Qt's own
/// dispatcher each wake-up of an idle window (the 50 ms shortcut poll, a clock's tick) costs about a
/// quarter less. Nothing on Windows, where Qt has only its own.
void preferQtEventDispatcher();

/// The log line of one of Qt's own messages in a sub-window: its warnings under "[Qt]", its critical and
/// fatal errors under "[OverlayError]"; none for debug and info messages.
QString toolkitMessageLine(QtMsgType type, const QString& message);

/// Points the platform layer's log hook at logLine, so that its lines (X11 and Win32 alike) go where every
/// other line goes.
void routePlatformLog();

/// Fills the process-wide platform slots (overlay service, shortcut service) before anything else runs.
/// Both bind nothing until first used.
void initPlatformServices();

/// The whole process of a sub-window (an overlay or the board editor): `arguments` are those after the
/// program name and must be a sub-window's. Answers the exit code.
int runSubWindow(int& argc, char** argv, const QStringList& arguments);

/// The program the main window starts its sub-windows with: the smaller sub-window executable beside
/// `mainExecutable` when it is there, else empty (the main executable serves both roles).
QString subWindowExecutableBeside(const QString& mainExecutable);

/// The program the main window of `mainExecutable` runs its sub-windows with: the sub-window executable
/// beside it, else `mainExecutable` itself.
QString subWindowProgram(const QString& mainExecutable);

} // namespace zq
