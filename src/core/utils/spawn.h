#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zq {

/// Starts a task nobody awaits; an exception it raises is logged as "<tag> <what> error: <error>"
/// instead of being lost. `what` may be empty, then the line is "<tag> Error: <error>".
void spawn(QCoro::Task<> task, QString tag, QString what = {});

} // namespace zq
