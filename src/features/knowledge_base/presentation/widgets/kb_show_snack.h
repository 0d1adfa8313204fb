#pragma once

#include <QString>

class QWidget;

namespace zq::ui {

/// How long the knowledge-base views' short confirmations stay.
inline constexpr int kbSnackDurationMs = 1500;

/// Shows the text of `key` in `language` over `from`'s window for the short duration; a null `from` does nothing.
void kbShowSnack(QWidget* from, const QString& key, const QString& language);

} // namespace zq::ui
