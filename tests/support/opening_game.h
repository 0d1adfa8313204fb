#pragma once

#include "core/chess/pgn_reader.h"

namespace zq::test {

/// 1. e4 e5 2. Nf3 as the PGN reader gives it: four positions and three labels.
inline zq::ParsedPgn openingGame()
{
    zq::ParsedPgn game;
    game.fens = { QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"),
        QStringLiteral("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"),
        QStringLiteral("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2") };
    game.labels = { QStringLiteral("1.e4"), QString::fromUtf8("1…e5"), QStringLiteral("2.Nf3") };
    return game;
}

} // namespace zq::test
