/*
 * Translates `key` into `language` and shows it as a short snack message over `from`, doing
 * nothing for a null widget.
 */
#include "features/knowledge_base/presentation/widgets/kb_show_snack.h"

#include "core/l10n/tr.h"
#include "shared/widgets/snack_messages.h"

namespace zq::ui {

void kbShowSnack(QWidget* from, const QString& key, const QString& language)
{
    if (from)
        SnackMessages::show(from, zq::tr(key, language), kbSnackDurationMs);
}

} // namespace zq::ui
