// The chess rules and PGN reader on one core: SAN moves read and played per second by parsePgn over generated
// legal games (the FEN after every ply included), perft(5) of the start position in nodes per second, and
// parsePgn of 4 MiB PGN texts (the editor's file limit). Times are the thread's CPU time.
#include "bench_figures.h"

#include "core/chess/pgn_reader.h"
#include "core/chess/position.h"
#include "core/chess/san.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <time.h>

namespace {

using namespace zq::chess;
// CPU time of the calling thread: on a loaded machine the wall time also counts the waits for a core.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
};

double secondsSince(double start) { return Clock::now() - start; }

// A random legal game of up to `maxPlies` half-moves, as PGN movetext with a header.
QString randomGame(std::mt19937& rng, int maxPlies, int* plies)
{
    Position pos;
    QString text = QStringLiteral("[Event \"Generated\"]\n[Site \"?\"]\n[Result \"*\"]\n\n");
    *plies = 0;
    for (; *plies < maxPlies; ++*plies) {
        MoveList moves;
        pos.legalMoves(moves);
        if (moves.size == 0)
            break;
        const Move m = moves.moves[std::uniform_int_distribution<int>(0, moves.size - 1)(rng)];
        if (pos.sideToMove() == White)
            text += QString::number(pos.fullmoveNumber()) + QStringLiteral(". ");
        text += QString::fromStdString(toSan(pos, m)) + QLatin1Char(' ');
        pos.play(m);
    }
    return text + QStringLiteral("*\n\n");
}

void sanMovesPerSecond()
{
    std::mt19937 rng(20240301);
    std::vector<QString> games;
    long long plies = 0;
    for (int i = 0; i < 2000; ++i) {
        int n = 0;
        games.push_back(randomGame(rng, 160, &n));
        plies += n;
    }
    std::vector<double> rates;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        long long read = 0;
        for (const QString& g : games)
            read += zq::parsePgn(g)->labels.size();
        rates.push_back(double(read) / secondsSince(start));
        if (read != plies)
            std::printf("  mismatch: %lld of %lld plies read\n", read, plies);
    }
    const auto f = zq::bench::summarize(rates);
    std::printf("parsePgn SAN moves read and played: %.2f M/s median (%d games, %lld plies; goal >= 2 M/s)\n",
        f.median / 1e6, int(games.size()), plies);
}

void perftNodesPerSecond()
{
    std::vector<double> rates;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const uint64_t nodes = perft(Position(), 5);
        rates.push_back(double(nodes) / secondsSince(start));
    }
    std::printf("perft(5) of the start position: %.1f M nodes/s median\n", zq::bench::summarize(rates).median / 1e6);
}

void largeText(const char* name, const QString& text)
{
    std::vector<double> ms;
    int plies = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const auto game = zq::parsePgn(text);
        ms.push_back(secondsSince(start) * 1e3);
        plies = game ? int(game->labels.size()) : -1;
    }
    std::printf("parsePgn of %s (%.1f MiB, %d plies read): %.0f ms median (goal < 1000 ms)\n", name,
        double(text.size()) / (1 << 20), plies, zq::bench::summarize(ms).median);
}

void largeTexts()
{
    constexpr qsizetype kSize = 4 << 20;
    // A file of many games: only the first counts.
    std::mt19937 rng(7);
    QString many;
    while (many.size() < kSize) {
        int n = 0;
        many += randomGame(rng, 160, &n);
    }
    largeText("a file of many games", many.left(kSize));

    // One game filling the whole file: knights shuffling, with a comment and a variation now and then.
    QString one = QStringLiteral("[Event \"Long\"]\n\n");
    for (int move = 1; one.size() < kSize - 64; ++move) {
        one += QString::number(move) + (move % 2 ? QStringLiteral(". Nf3 Nf6 ") : QStringLiteral(". Ng1 Ng8 "));
        if (move % 50 == 0)
            one += QStringLiteral("{back home} (") + QString::number(move) + QStringLiteral(". e4 e5) ");
    }
    largeText("one game of 4 MiB", one + QStringLiteral("*"));
}

} // namespace

// An argument ("san", "perft" or "large") runs that part alone.
int main(int argc, char** argv)
{
    const auto wanted = [&](const char* part) { return argc < 2 || std::strcmp(argv[1], part) == 0; };
    if (wanted("san"))
        sanMovesPerSecond();
    if (wanted("perft"))
        perftNodesPerSecond();
    if (wanted("large"))
        largeTexts();
    return 0;
}
