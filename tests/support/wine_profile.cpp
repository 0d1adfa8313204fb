/*
 * Runs wine64 tools in a prefix inside a temporary folder, with an environment derived once from
 * the system's and used for every process. The expected order is construction, boot (wineboot,
 * then a registry import through importSettings), then startProgram; the destructor kills the
 * program first and then stops the prefix's wineserver.
 */
#include "wine_profile.h"

#include <QDir>

namespace zq::test {

WineProfile::WineProfile(QString wine, QString server)
    : m_wine(std::move(wine))
    , m_server(std::move(server))
{
    m_environment = QProcessEnvironment::systemEnvironment();
    // What the test program itself runs with is no business of a Windows user's program.
    for (const QString& name : m_environment.keys())
        if (name.startsWith(QLatin1String("QT_")) || name == QLatin1String("WINEPATH"))
            m_environment.remove(name);
    // The prefix lies inside the temporary folder, so the profile leaves the user's own Wine
    // prefix alone.
    m_environment.insert(QStringLiteral("WINEPREFIX"), prefix());
    // "-all" turns off every Wine debug channel, keeping the collected log to the program's own
    // output.
    m_environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    m_environment.insert(QStringLiteral("WINESERVER"), m_server);
    // No prompts to install Wine's .NET and browser stand-ins on a fresh profile.
    m_environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
}

WineProfile::~WineProfile()
{
    // The program goes before the server, which is then stopped with the same WINEPREFIX so that
    // `-k` reaches this profile's server only.
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    QProcess server;
    server.setProcessEnvironment(m_environment);
    server.start(m_server, { QStringLiteral("-k") });
    server.waitForFinished(10000);
}

bool WineProfile::boot(QString& error)
{
    QProcess boot;
    boot.setProcessEnvironment(m_environment);
    boot.setProcessChannelMode(QProcess::MergedChannels);
    boot.start(m_wine, { QStringLiteral("wineboot"), QStringLiteral("--init") });
    // A first boot can be slow, hence 240 s; a time-out or a non-zero exit fails with the merged
    // output as the reason.
    if (!boot.waitForFinished(240000) || boot.exitCode() != 0) {
        error = QStringLiteral("wineboot failed: ") + QString::fromLocal8Bit(boot.readAll());
        return false;
    }
    // The tests' Wine settings (no debugger on a crash, which would hold the crashed program for ever).
    return importSettings(QStringLiteral(ZQ_WINE_SETTINGS), error);
}

bool WineProfile::importSettings(const QString& file, QString& error)
{
    QProcess settings;
    settings.setProcessEnvironment(m_environment);
    settings.setProcessChannelMode(QProcess::MergedChannels);
    // Wine maps the Unix root to drive Z: by default, so prefixing it turns the Unix path into one
    // the Windows `reg` tool opens.
    settings.start(m_wine, { QStringLiteral("reg"), QStringLiteral("import"), QStringLiteral("Z:") + file });
    if (!settings.waitForFinished(60000) || settings.exitCode() != 0) {
        error = QStringLiteral("importing %1 failed: ").arg(file) + QString::fromLocal8Bit(settings.readAll());
        return false;
    }
    return true;
}

void WineProfile::startProgram(const QString& folder)
{
    m_program.setProcessEnvironment(m_environment);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    // Appends as output arrives, stdout and stderr merged, so log() holds everything read so far.
    QObject::connect(&m_program, &QProcess::readyRead, [this] { m_log += m_program.readAll(); });
    m_program.start(m_wine, { QDir(folder).filePath(QStringLiteral("zelqorin.exe")) });
}

} // namespace zq::test
