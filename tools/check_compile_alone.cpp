// Compiles each source of the unity batches on its own (-fsyntax-only), with its batch's own command from
// the build's compile_commands.json: a batch lends its sources the includes of the ones before them, so a
// source may build only there, and a new file that moves the batches would then break an unrelated one.
//
//   check_compile_alone <compile_commands.json> <jobs> [--launcher=<command>] <folder>...
//       the batches' sources below the folders, each failure with the compiler's words; with the build's
//       compiler launcher (ccache), a source whose text and headers are unchanged is answered from its cache
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct AloneCompile {
    QString source;
    QString directory;
    QString command;
};

/// The sources a batch includes, in its order.
QStringList batchSources(const QString& batch)
{
    static const QRegularExpression include(
        QStringLiteral("^#include \"([^\"]+)\"$"), QRegularExpression::MultilineOption);
    QFile file(batch);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (auto m = include.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();)
        out.append(m.next().captured(1));
    return out;
}

QString shellQuoted(QString text) { return QLatin1Char('\'') + text.replace("'", "'\\''") + QLatin1Char('\''); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool jobsOk = false;
    const int maxJobs = args.size() >= 3 ? args.at(1).toInt(&jobsOk) : 0;
    if (!jobsOk || maxJobs < 1) {
        std::fprintf(
            stderr, "usage: check_compile_alone <compile_commands.json> <jobs> [--launcher=<command>] <folder>...\n");
        return 2;
    }
    QFile database(args.at(0));
    if (!database.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(0)));
        return 2;
    }
    QStringList folders;
    QString launcher;
    for (const QString& arg : args.mid(2)) {
        if (arg.startsWith(QLatin1String("--launcher=")))
            launcher = arg.mid(11).trimmed();
        else
            folders.append(arg.endsWith(QLatin1Char('/')) ? arg : arg + QLatin1Char('/'));
    }

    static const QRegularExpression batchFile(QStringLiteral("/Unity/unity_\\d+_cxx\\.cxx$"));
    QList<AloneCompile> compiles;
    int batches = 0;
    for (const QJsonValue& value : QJsonDocument::fromJson(database.readAll()).array()) {
        const QJsonObject entry = value.toObject();
        const QString batch = entry.value(QStringLiteral("file")).toString();
        if (!batchFile.match(batch).hasMatch())
            continue;
        // The build's own compile ends "-o <object> -c <batch>": the same flags check one source instead.
        const QString command = entry.value(QStringLiteral("command")).toString();
        const QString ending = QStringLiteral(" -c ") + batch;
        const qsizetype output = command.lastIndexOf(QStringLiteral(" -o "));
        if (!command.endsWith(ending) || output < 0) {
            std::fprintf(stderr, "the compile of %s does not end in -o <object> -c <batch>:\n%s\n", qPrintable(batch),
                qPrintable(command));
            return 2;
        }
        // A precompiled header would lend every source its headers: the check goes without it.
        static const QRegularExpression precompiled(QStringLiteral(" -Winvalid-pch| -include \\S*cmake_pch\\S*"));
        QString flags = launcher.isEmpty() ? command.left(output) : launcher + QLatin1Char(' ') + command.left(output);
        const bool hadPrecompiled = flags.contains(precompiled);
        flags.remove(precompiled);
        flags += QStringLiteral(" -fsyntax-only ");
        bool below = false;
        const QStringList sources = batchSources(batch);
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const QString& source = sources.at(i);
            // The first of a batch has been compiled on its own by the build itself.
            if ((i == 0 && !hadPrecompiled) || !std::any_of(folders.cbegin(), folders.cend(), [&](const QString& f) {
                    return source.startsWith(f);
                }))
                continue;
            below = true;
            compiles.append(
                { source, entry.value(QStringLiteral("directory")).toString(), flags + shellQuoted(source) });
        }
        batches += below;
    }
    if (compiles.isEmpty()) {
        std::fprintf(stderr, "no unity batch holds a source below %s\n", qPrintable(folders.join(QLatin1Char(' '))));
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    qsizetype next = 0;
    int running = 0;
    QStringList failed;
    std::function<void()> startMore = [&] {
        for (; running < maxJobs && next < compiles.size(); ++next, ++running) {
            const AloneCompile& compile = compiles.at(next);
            auto* process = new QProcess(&app);
            process->setWorkingDirectory(compile.directory);
            process->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(process, &QProcess::finished, &app, [&, process, source = compile.source](int code) {
                if (code != 0 || process->exitStatus() != QProcess::NormalExit) {
                    failed.append(source);
                    std::printf(
                        "%s does not compile on its own:\n%s\n", qPrintable(source), process->readAll().constData());
                }
                process->deleteLater();
                --running;
                startMore();
                if (running == 0)
                    app.quit();
            });
            process->start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), compile.command });
        }
    };
    startMore();
    app.exec();
    std::printf("%lld sources of %d batches compiled on their own in %.1f s (%d jobs): %lld failed\n",
        static_cast<long long>(compiles.size()), batches, clock.elapsed() / 1000.0, maxJobs,
        static_cast<long long>(failed.size()));
    return failed.isEmpty() ? 0 : 1;
}
