/*
 * Builds an environment that puts HOME and the XDG data, config, cache and runtime folders under
 * the root, so a child process starts as a fresh user.
 */
#include "new_user_environment.h"

#include <QDir>
#include <QFile>

namespace zq::test {

QProcessEnvironment newUserEnvironment(const QString& root)
{
    const QDir base(root);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = base.filePath(QStringLiteral("home"));
    const QString runtime = base.filePath(QStringLiteral("run"));
    // Only these two are created; the XDG data, config and cache paths are left for the child to
    // make.
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    // Qt refuses a runtime folder that others can read.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath(QStringLiteral("xdg-data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base.filePath(QStringLiteral("xdg-config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), base.filePath(QStringLiteral("xdg-cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Unset, so the child does not inherit the platform the tests forced.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

} // namespace zq::test
