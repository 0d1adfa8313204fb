#pragma once

#include "core/chess/position.h"

#include <optional>
#include <string>
#include <string_view>

namespace zq::chess {

/// Standard algebraic notation of a legal move: disambiguated among legal moves only, with "+" or "#".
std::string toSan(const Position& pos, const Move& move);

/// Reads a move leniently: "O" or "0" castling, over-disambiguation, optional "x", "-" and "=", coordinate moves
/// ("e2e4", "e7e8q"), trailing "+", "#", "!" and "?" ignored. None unless exactly one legal move matches.
std::optional<Move> parseSan(const Position& pos, std::string_view text);

} // namespace zq::chess
