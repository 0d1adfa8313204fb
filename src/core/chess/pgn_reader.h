#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zq {

/// The first game of a PGN text, replayed: every position and the label of every half-move.
struct ParsedPgn {
    /// All six FEN fields; element 0 is the position before the first move, element i the one after i half-moves.
    QStringList fens;
    /// One per half-move, in the order played: "1.e4", "1…e5" (move number, "." or "…", SAN).
    QStringList labels;
    /// The tag pairs of the game's header, in text order.
    std::vector<std::pair<QString, QString>> tags;
};

/// Reads the first game of `text`. None when there is no game with at least one legal move.
std::optional<ParsedPgn> parsePgn(const QString& text);

} // namespace zq
