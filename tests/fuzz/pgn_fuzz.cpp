// libFuzzer entry point over the PGN reader and the FEN reader. Any input must come back as no game or as a
// game whose positions all read back; a broken invariant aborts so the fuzzer keeps the input.
#include "core/chess/pgn_reader.h"
#include "core/chess/position.h"
#include "core/chess/san.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkGame(const QString& text)
{
    const auto game = zq::parsePgn(text);
    if (!game)
        return;
    require(!game->labels.isEmpty(), "a game has a move");
    require(game->fens.size() == game->labels.size() + 1, "one position per ply plus the start");
    for (const QString& fen : game->fens) {
        const auto pos = zq::chess::Position::fromFen(fen.toStdString());
        require(pos.has_value(), "every position reads back");
        require(pos->fen() == fen.toStdString(), "every position is written as read");
    }
}

void checkFen(std::string_view text)
{
    const auto pos = zq::chess::Position::fromFen(text);
    if (!pos)
        return;
    const auto again = zq::chess::Position::fromFen(pos->fen());
    require(again && again->fen() == pos->fen(), "a written FEN reads back the same");
    zq::chess::MoveList moves;
    require(pos->legalMoves(moves), "the moves of a position read fit a move list");
    require(pos->hasLegalMove() == (moves.size > 0), "a legal move exists where the list has one");
    for (const auto& m : moves) {
        const auto back = zq::chess::parseSan(*pos, zq::chess::toSan(*pos, m));
        require(back && *back == m, "SAN of a legal move reads back as that move");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The editor reads files as UTF-8, or byte for byte when they are not UTF-8.
    checkGame(QString::fromUtf8(bytes));
    checkGame(QString::fromLatin1(bytes));
    checkFen(std::string_view(bytes.constData(), size_t(bytes.size())));
    return 0;
}
