#pragma once

#include "shared/widgets/delay_scheduler.h"

#include <QString>

#include <memory>

class QLabel;
class QWidget;

namespace zq::ui {

/// Short messages at the bottom centre of a top-level window, in the theme's snack colours. Each window
/// shows at most one: a newer message replaces the shown one. Main thread only.
class SnackMessages {
public:
    static constexpr int standardDurationMs = 4000;

    /// Shows `text` (plain text) over `from`'s top-level window for `durationMs`; a null `from` does nothing.
    static void show(QWidget* from, const QString& text, int durationMs = standardDurationMs);
    /// Removes the message shown over `from`'s top-level window, if any.
    static void clear(QWidget* from);

    /// The message shown over `from`'s top-level window, or none.
    static QLabel* current(QWidget* from);

    /// The delays that end messages; null restores the QTimer-based one. For tests.
    static void setScheduler(std::shared_ptr<DelayScheduler> scheduler);
};

} // namespace zq::ui
