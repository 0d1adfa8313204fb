#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zelqorin"));
    window.resize(440, 720);
    window.show();
    return QApplication::exec();
}
