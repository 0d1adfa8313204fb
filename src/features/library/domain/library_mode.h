#pragma once

#include <QString>

namespace zq {

/// Which library the Library tab shows.
enum class LibraryMode { phrases, diagrams };

/// "phrases" or "diagrams": the stored text of "libraryMode".
QString libraryModeName(LibraryMode mode);

} // namespace zq
