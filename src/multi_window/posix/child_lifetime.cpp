/*
 * Does nothing on POSIX: prepare leaves the process untouched and adopt returns an empty string.
 */
#include "multi_window/child_lifetime.h"

namespace zq::mw {

ChildLifetime::~ChildLifetime() = default;

void ChildLifetime::prepare(QProcess&) { }

QString ChildLifetime::adopt(QProcess&) { return {}; }

} // namespace zq::mw
