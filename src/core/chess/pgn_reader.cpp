#include "core/chess/pgn_reader.h"

namespace zq {

std::optional<ParsedPgn> parsePgn(const QString&)
{
    return std::nullopt;
}

} // namespace zq
