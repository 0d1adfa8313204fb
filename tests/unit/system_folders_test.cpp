// What differs between Linux and Windows lives in the folders the build picks by system (x11/, posix/,
// win32/), behind a header both share; no other source chooses by itself.
#include "source_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QMap>
#include <QRegularExpression>

namespace {

/// The lines (from 1) of a source that choose by system: a preprocessor line that names a macro of one
/// system or of its compiler, or code that asks at run time which system or windowing platform it runs on.
/// Comments and literals do not choose.
QList<int> systemChoices(const QString& text)
{
    static const QRegularExpression systemMacro(QStringLiteral(
        "\\b(Q_OS_\\w+|Q_CC_(MINGW|MSVC)|_?WIN(32|64)|__WIN(32|64)__|__WINDOWS__|_WINDOWS|__MINGW(32|64)__|"
        "__CYGWIN__|_MSC_VER|__linux(__)?|__gnu_linux__|__unix(__)?|__APPLE__|__MACH__|__FreeBSD__|__ANDROID__)\\b"));
    static const QRegularExpression askedAtRunTime(
        QStringLiteral("\\bplatformName\\s*\\(|\\bQSysInfo\\b|\\bQOperatingSystemVersion\\b|\\bQNativeInterface\\b"));
    const QString code = zq::test::codeOnly(text, true);
    QList<int> out;
    for (auto m = askedAtRunTime.globalMatch(code); m.hasNext();)
        out.append(zq::test::lineOf(code, m.next().capturedStart()));
    const QStringList lines = code.split(QLatin1Char('\n'));
    bool directive = false; // this line belongs to a preprocessor line, a continued one included
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        directive = directive || line.trimmed().startsWith(QLatin1Char('#'));
        if (directive && systemMacro.match(line).hasMatch())
            out.append(static_cast<int>(i) + 1);
        directive = directive && line.endsWith(QLatin1Char('\\'));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

TEST(SystemFolders, TheScannerFindsEachWayOfChoosing)
{
    const struct {
        const char* name;
        const char* source;
        QList<int> expected;
    } rows[] = {
        { "Qt's macro", "#ifdef Q_OS_WIN\nint a;\n#endif\n", { 1 } },
        { "the compiler's Windows macro", "int a;\n#if defined(_WIN32)\n#endif\n", { 2 } },
        { "without its underscore", "#if defined(WIN32) && !defined(X)\n#endif\n", { 1 } },
        { "Linux's macro", "#ifdef __linux__\n#endif\n", { 1 } },
        { "mingw", "#ifndef __MINGW32__\n#endif\n", { 1 } },
        { "an else branch", "#if A\n#elif defined Q_OS_LINUX\n#endif\n", { 2 } },
        { "a spaced directive", "  #  if _WIN64\n#endif\n", { 1 } },
        { "a continued condition", "#if defined(A) \\\n    || defined(_WIN32)\n#endif\n", { 2 } },
        { "a macro defined from one", "#define ZQ_ON_WINDOWS defined(_WIN32)\n", { 1 } },
        { "the windowing platform", "bool x = QGuiApplication::platformName() == QLatin1String(\"xcb\");\n", { 1 } },
        { "the platform, wrapped", "bool x = qApp->platformName\n    () == u\"xcb\";\n", { 1 } },
        { "the system's name", "auto t = QSysInfo::productType();\n", { 1 } },
        { "the system's version", "if (QOperatingSystemVersion::current() > v) { }\n", { 1 } },
        { "a native interface", "auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();\n", { 1 } },
        { "none of these",
            "// #ifdef _WIN32 in a comment\n/* Q_OS_WIN\n#ifdef __linux__ */\nconst char* t = \"platformName()\";\n"
            "int WIN32_LEAN = 0; // a name that holds a macro's\n#include \"multi_window/win32/peer_credentials.h\"\n"
            "int platformNames = 1;\n",
            {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(systemChoices(QString::fromUtf8(row.source)), row.expected);
    }
}

TEST(SystemFolders, OnlyTheyAndAFewOneLinersChooseBySystem)
{
    // A one-line difference that reads better in place than behind a seam, with why it differs.
    const QMap<QString, const char*> inPlace = {
        { QStringLiteral("core/database/daos/alias_index.cpp"), "mingw's C library has no memmem" },
        { QStringLiteral("core/l10n/qt_translations.cpp"), "Qt's catalogues are packed only where Qt is not" },
        { QStringLiteral("shared/theme/shipped_fonts.cpp"), "Roboto is packed only where the system lacks it" },
        { QStringLiteral("overlay/editor/editor_window_input.cpp"), "each system numbers the keys its own way" },
        { QStringLiteral("overlay/widgets/base_overlay.cpp"), "each system has its own colour emoji font" },
    };
    static const QRegularExpression systemFolder(QStringLiteral("(^|/)(x11|posix|win32)/"));
    const QList<zq::test::SourceText> sources = zq::test::sourcesBelow(zq::test::sourceRoot());
    ASSERT_GT(sources.size(), 100) << "no sources found under " << zq::test::sourceRoot().toStdString();
    QMap<QString, int> choosing; // file below src/ -> lines that choose
    for (const auto& source : sources) {
        if (systemFolder.match(source.path).hasMatch())
            continue;
        const QStringList lines = source.text.split(QLatin1Char('\n'));
        for (const int line : systemChoices(source.text)) {
            ++choosing[source.path];
            EXPECT_TRUE(inPlace.contains(source.path)) << "src/" << source.path.toStdString() << ":" << line
                                                       << " chooses by system: " << lines.at(line - 1).toStdString();
        }
    }
    for (auto kept = inPlace.cbegin(); kept != inPlace.cend(); ++kept)
        EXPECT_EQ(choosing.value(kept.key()), 1) << "src/" << kept.key().toStdString() << " (" << kept.value() << ")";
}

} // namespace
