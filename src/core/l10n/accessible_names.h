#pragma once

#include <QString>

namespace zq {

/// Names for screen readers of the few controls whose words the interface texts lack (the title bar's
/// minimise and maximise, stepping arrows, icons beside a slider), in the seven interface languages.
/// Keys: "minimize", "maximize", "restore", "previous_tournament", "next_tournament", "previous_move",
/// "next_move", "last_move", "text_size", "opacity". A language outside the seven reads French, as `tr` does;
/// an unknown key is returned as it is.
QString accessibleName(const QString& key, const QString& lang);

} // namespace zq
