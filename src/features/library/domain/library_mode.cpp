/*
 * Maps a library mode to its stored text; every non-diagrams mode gives "phrases".
 */
#include "features/library/domain/library_mode.h"

namespace zq {

QString libraryModeName(LibraryMode mode)
{
    return mode == LibraryMode::diagrams ? QStringLiteral("diagrams") : QStringLiteral("phrases");
}

} // namespace zq
