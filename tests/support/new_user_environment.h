#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace zq::test {

/// The environment of a user who has never run the program: home, XDG data, config, cache and runtime folders
/// inside `root` (data in "xdg-data"), and no forced Qt platform, so the child draws on the test's display.
QProcessEnvironment newUserEnvironment(const QString& root);

} // namespace zq::test
