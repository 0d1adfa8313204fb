#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace zq::test {

/// A fresh Wine profile in a temporary folder, with the environment a Windows user's program runs with there,
/// and the program started in it. The program is killed and the profile's Wine server stopped when it goes.
class WineProfile {
public:
    /// `wine` and `server` are the wine64 and wineserver programs to run.
    WineProfile(QString wine, QString server);
    ~WineProfile();
    WineProfile(const WineProfile&) = delete;
    WineProfile& operator=(const WineProfile&) = delete;

    QString prefix() const { return m_root.filePath(QStringLiteral("prefix")); }
    const QProcessEnvironment& environment() const { return m_environment; }
    const QString& wine() const { return m_wine; }
    const QString& server() const { return m_server; }

    /// Makes the profile (Wine's first start) with the tests' Wine settings (tests/windows/no_crash_debugger.reg);
    /// false with the reason in `error`.
    bool boot(QString& error);
    /// Imports a registry file into the profile; false with the reason in `error`.
    bool importSettings(const QString& file, QString& error);
    /// Starts zelqorin.exe from `folder`; its output is collected for log().
    void startProgram(const QString& folder);
    QProcess& program() { return m_program; }
    QString log() const { return QString::fromUtf8(m_log); }

private:
    QTemporaryDir m_root;
    QString m_wine;
    QString m_server;
    QProcessEnvironment m_environment;
    QProcess m_program;
    QByteArray m_log;
};

} // namespace zq::test
