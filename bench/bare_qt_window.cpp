// The reference for the first-show and editor benches: the least a Qt Widgets process does to put a
// frameless, always-on-top window on the screen and paint it. Started as the host starts a sub-window
// (a QProcess, the same environment); the first argument is the window's title.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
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
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("05:00"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bare"));
    window.setGeometry(200, 580, 500, 220);
    window.show();
    return QApplication::exec();
}
