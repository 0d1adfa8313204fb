// Widgets are in zq::ui, and what is not a widget is there only beside the widgets it serves.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

struct DeclaredClass {
    QString file; // relative to src/
    QString ns;
    QStringList bases; // unqualified names
};

/// Every class or struct defined at namespace scope in a header below src/, by name.
QMap<QString, DeclaredClass> declaredClasses()
{
    static const QRegularExpression block(QStringLiteral("^namespace ([\\w:]+) \\{\\n(.*?)^\\} // namespace \\1$"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression definition(
        QStringLiteral("^(?:class|struct) (\\w+)(?: final)?\\s*(?::\\s*([^{;\\n]+))?\\{"),
        QRegularExpression::MultilineOption);
    QMap<QString, DeclaredClass> out;
    const QString root = QStringLiteral(ZQ_SOURCE_DIR "/src/");
    QDirIterator it(root, { QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto b = block.globalMatch(text); b.hasNext();) {
            const auto found = b.next();
            for (auto d = definition.globalMatch(found.captured(2)); d.hasNext();) {
                const auto m = d.next();
                QStringList bases;
                for (const QString& base : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    QString name = base.trimmed().section(QLatin1Char(' '), -1);
                    name = name.section(QLatin1String("::"), -1).section(QLatin1Char('<'), 0, 0);
                    bases.append(name);
                }
                out.insert(m.captured(1), { path.mid(root.size()), found.captured(1), bases });
            }
        }
    }
    return out;
}

bool isViewFolder(const QString& file)
{
    static const QStringList roots = { QStringLiteral("overlay/"), QStringLiteral("shared/widgets/"),
        QStringLiteral("shared/theme/"), QStringLiteral("app/main_screen/") };
    for (const QString& root : roots) {
        if (file.startsWith(root))
            return true;
    }
    return file.contains(QLatin1String("/presentation/widgets/"));
}

TEST(NamespaceRule, WidgetsAreInUiAndUiHoldsOnlyWhatServesThem)
{
    const QMap<QString, DeclaredClass> classes = declaredClasses();
    ASSERT_TRUE(classes.contains(QStringLiteral("WindowService"))) << "no classes found";
    // Qt's widget classes the tree derives from; ours follow from them.
    QSet<QString> widgets = { QStringLiteral("QWidget"), QStringLiteral("QFrame"), QStringLiteral("QLabel"),
        QStringLiteral("QAbstractButton"), QStringLiteral("QPushButton"), QStringLiteral("QToolButton"),
        QStringLiteral("QLineEdit"), QStringLiteral("QPlainTextEdit"), QStringLiteral("QTextEdit"),
        QStringLiteral("QAbstractScrollArea"), QStringLiteral("QScrollArea"), QStringLiteral("QDialog"),
        QStringLiteral("QTabBar"), QStringLiteral("QListView"), QStringLiteral("QListWidget"),
        QStringLiteral("QComboBox"), QStringLiteral("QAbstractSlider"), QStringLiteral("QSlider"),
        QStringLiteral("QCheckBox"), QStringLiteral("QStackedWidget"), QStringLiteral("QMainWindow"),
        QStringLiteral("QMenu"), QStringLiteral("QSizeGrip") };
    for (bool grew = true; grew;) {
        grew = false;
        for (auto c = classes.cbegin(); c != classes.cend(); ++c) {
            if (widgets.contains(c.key()))
                continue;
            for (const QString& base : c->bases) {
                if (widgets.contains(base)) {
                    widgets.insert(c.key());
                    grew = true;
                    break;
                }
            }
        }
    }
    int seen = 0;
    for (auto c = classes.cbegin(); c != classes.cend(); ++c) {
        const bool widget = widgets.contains(c.key());
        seen += widget;
        if (widget) {
            EXPECT_EQ(c->ns, QStringLiteral("zq::ui")) << c->file.toStdString() << ": the widget "
                                                       << c.key().toStdString() << " is in " << c->ns.toStdString();
        } else if (c->ns == QLatin1String("zq::ui")) {
            EXPECT_TRUE(isViewFolder(c->file)) << c->file.toStdString() << ": " << c.key().toStdString()
                                               << " is no widget, in zq::ui outside the views' folders";
        }
    }
    EXPECT_GT(seen, 50) << "too few widgets found: the scan no longer reads the headers";
}

} // namespace
