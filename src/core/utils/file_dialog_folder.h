#pragma once

#include <QString>

namespace zq {

/// Where a file dialog opens: `lastFolder` (where the user last chose a file) while it exists, else the
/// user's documents folder, else the home folder; never the program's working folder.
QString fileDialogStartFolder(const QString& lastFolder = {});

} // namespace zq
