#pragma once

#include <QString>

namespace zq {

/// Makes Qt's own texts (the buttons and labels of its file dialogs and message boxes) speak `lang`, one
/// of the interface languages, replacing what an earlier call installed. Reads the toolkit's "qtbase"
/// catalogue from its translations folder (on Windows from the program's resources); false when there is
/// none for `lang` (then the toolkit keeps its English texts). Needs a QCoreApplication; main thread only.
bool installQtTranslations(const QString& lang);

} // namespace zq
