// The bare Qt references of the first-show and resting-cost benches: the least a Qt Widgets process does
// for the same job. Started as the host starts a sub-window (a QProcess, the same environment).
//   bare_qt_window [title]        a frameless, always-on-top window that paints and then waits
//   bare_qt_window --main [--poll] [--clock] [--pair]
//                                 a main window; --poll reads the key state every 50 ms (XQueryKeymap),
//                                 --clock counts down once a second, --pair starts an overlay process
//                                 that repaints each second what the clock sends it over a pipe
//   bare_qt_window --overlay      that overlay
#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

// After Qt: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

class BareWindow final : public QWidget {
public:
    void setText(const QString& text)
    {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("Roboto"));
        font.setPixelSize(44);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text = QStringLiteral("30:00");
};

void makeOverlay(BareWindow& window, const QString& title)
{
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(title);
    window.setGeometry(200, 580, 500, 220);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool main = args.removeAll(QStringLiteral("--main")) > 0;
    const bool overlay = args.removeAll(QStringLiteral("--overlay")) > 0;
    const bool poll = args.removeAll(QStringLiteral("--poll")) > 0;
    const bool clock = args.removeAll(QStringLiteral("--clock")) > 0;
    const bool pair = args.removeAll(QStringLiteral("--pair")) > 0;
    BareWindow window;

    if (!main) {
        makeOverlay(window, overlay ? QStringLiteral("Bare overlay") : args.value(0, QStringLiteral("bare")));
        if (overlay) {
            // One line per tick from the main process; its end ends this one.
            auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
            QObject::connect(input, &QSocketNotifier::activated, &window, [&window] {
                char buffer[64];
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n <= 0)
                    QApplication::quit();
                else
                    window.setText(QString::fromLatin1(buffer, int(n)).section(QLatin1Char('\n'), 0, 0));
            });
        }
        window.show();
        return QApplication::exec();
    }

    window.setWindowTitle(QStringLiteral("Bare main window"));
    window.resize(900, 700);
    window.show();
    Display* display = poll ? XOpenDisplay(nullptr) : nullptr;
    QTimer keys;
    if (display) {
        QObject::connect(&keys, &QTimer::timeout, [display] {
            char state[32];
            XQueryKeymap(display, state);
        });
        keys.start(50);
    }
    QProcess child;
    if (pair) {
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--overlay") });
    }
    QTimer seconds;
    int remaining = 30 * 60;
    if (clock) {
        QObject::connect(&seconds, &QTimer::timeout, [&] {
            --remaining;
            const QString text = QStringLiteral("%1:%2")
                                     .arg(remaining / 60, 2, 10, QLatin1Char('0'))
                                     .arg(remaining % 60, 2, 10, QLatin1Char('0'));
            window.setText(text);
            if (pair)
                child.write((text + QLatin1Char('\n')).toLatin1());
        });
        seconds.start(1000);
    }
    const int code = QApplication::exec();
    if (display)
        XCloseDisplay(display);
    return code;
}
