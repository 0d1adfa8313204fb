// The chess rules and PGN reader on one core: a collection of 2,000 generated legal games with comments,
// variations and NAGs written to a file, then read, decoded and played game by game (the FEN after every ply
// included) in plies per second, beside pgn-extract validating the same file; perft(5) of the start position
// in nodes per second; and parsePgn of 4 MiB PGN texts (the editor's file limit). Our times are the thread's
// CPU time, pgn-extract's the user and system time of its process less that of a run over an empty file.
#include "bench_figures.h"

#include "core/chess/pgn_reader.h"
#include "core/chess/position.h"
#include "core/chess/san.h"
#include "overlay/editor/pgn_file_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

// One of the position's legal moves at random; none at mate or stalemate.
std::optional<Move> randomMove(const Position& pos, std::mt19937& rng)
{
    MoveList moves;
    pos.legalMoves(moves);
    if (moves.size == 0)
        return std::nullopt;
    return moves.moves[std::uniform_int_distribution<int>(0, moves.size - 1)(rng)];
}

// A random legal game of up to `maxPlies` half-moves, as PGN movetext with a header.
QString randomGame(std::mt19937& rng, int maxPlies, int* plies)
{
    Position pos;
    QString text = QStringLiteral("[Event \"Generated\"]\n[Site \"?\"]\n[Result \"*\"]\n\n");
    *plies = 0;
    for (; *plies < maxPlies; ++*plies) {
        const std::optional<Move> next = randomMove(pos, rng);
        if (!next)
            break;
        const Move m = *next;
        if (pos.sideToMove() == White)
            text += QString::number(pos.fullmoveNumber()) + QStringLiteral(". ");
        text += QString::fromStdString(toSan(pos, m)) + QLatin1Char(' ');
        pos.play(m);
    }
    return text + QStringLiteral("*\n\n");
}

constexpr const char* kPgnExtract = "/usr/games/pgn-extract";

const char* const kComments[] = {
    "{the usual move}",
    "{White keeps the initiative; Black has to find a plan}",
    "{Ладья на открытой линии}",
    "{with the idea of a quick attack on the king (not the best)}",
    "{Müller thought for 25 minutes here}",
};

// A few plies from `pos` for a variation: "(12... Nf6 13. e4 {…})". The first move is not `mainMove`.
QString variationText(std::mt19937& rng, Position pos, const Move& mainMove)
{
    MoveList moves;
    pos.legalMoves(moves);
    std::vector<Move> others;
    for (const Move& m : moves)
        if (!(m == mainMove))
            others.push_back(m);
    if (others.empty())
        return {};
    QString text = QStringLiteral("(");
    const int plies = std::uniform_int_distribution<int>(1, 5)(rng);
    for (int i = 0; i < plies; ++i) {
        Move m;
        if (i == 0) {
            m = others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(rng)];
        } else {
            pos.legalMoves(moves);
            if (moves.size == 0)
                break;
            m = moves.moves[std::uniform_int_distribution<int>(0, moves.size - 1)(rng)];
        }
        if (pos.sideToMove() == White)
            text += QString::number(pos.fullmoveNumber()) + QStringLiteral(". ");
        else if (i == 0)
            text += QString::number(pos.fullmoveNumber()) + QStringLiteral("... ");
        text += QString::fromStdString(toSan(pos, m));
        pos.play(m);
        if (i + 1 < plies)
            text += QLatin1Char(' ');
    }
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
        text += QLatin1Char(' ') + QString::fromUtf8(kComments[0]);
    return text + QStringLiteral(")");
}

// A random legal game of up to `maxPlies` half-moves as an exported game: the seven tags, movetext wrapped
// near 80 columns with comments, NAGs and variations now and then, and the result.
QString annotatedGame(std::mt19937& rng, int number, int maxPlies, long long* plies)
{
    QString text = QStringLiteral("[Event \"Generated %1\"]\n[Site \"Zelqorin\"]\n[Date \"2024.03.01\"]\n"
                                  "[Round \"%1\"]\n[White \"Müller, José\"]\n[Black \"Petrov, Ivan\"]\n"
                                  "[Result \"*\"]\n\n")
                       .arg(number);
    QString line;
    const auto put = [&](const QString& token) {
        if (!line.isEmpty() && line.size() + 1 + token.size() > 79) {
            text += line + QLatin1Char('\n');
            line.clear();
        }
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += token;
    };
    Position pos;
    bool numberDue = true;
    std::uniform_int_distribution<int> percent(0, 99);
    for (int ply = 0; ply < maxPlies; ++ply) {
        const std::optional<Move> next = randomMove(pos, rng);
        if (!next)
            break;
        const Move m = *next;
        if (pos.sideToMove() == White)
            put(QString::number(pos.fullmoveNumber()) + QLatin1Char('.'));
        else if (numberDue)
            put(QString::number(pos.fullmoveNumber()) + QStringLiteral("..."));
        numberDue = false;
        put(QString::fromStdString(toSan(pos, m)));
        const int roll = percent(rng);
        if (roll < 8) {
            put(QString::fromUtf8(kComments[std::uniform_int_distribution<size_t>(0, std::size(kComments) - 1)(rng)]));
            numberDue = true;
        } else if (roll < 14) {
            put(QLatin1Char('$') + QString::number(std::uniform_int_distribution<int>(1, 18)(rng)));
        } else if (roll < 20) {
            for (const QString& word : variationText(rng, pos, m).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                put(word);
            numberDue = true;
        }
        pos.play(m);
        ++*plies;
    }
    put(QStringLiteral("*"));
    return text + line + QStringLiteral("\n\n");
}

struct Collection {
    QString path;
    long long plies = 0;
    int games = 0;
    qint64 bytes = 0;
};

Collection writeCollection(const QString& path)
{
    std::mt19937 rng(20240301);
    Collection c { path };
    QString text;
    for (; c.games < 2000; ++c.games)
        text += annotatedGame(rng, c.games + 1, 140, &c.plies);
    const QByteArray bytes = text.toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    c.bytes = bytes.size();
    return c;
}

// The file read and decoded as the editor reads it, then each game played by parsePgn: plies read.
long long readCollection(const Collection& c)
{
    const QString text = zq::ui::PgnFileReader::read(c.path, c.bytes);
    long long plies = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype next = text.indexOf(QLatin1String("\n[Event "), at);
        next = next < 0 ? text.size() : next + 1;
        const auto game = zq::parsePgn(QString::fromRawData(text.constData() + at, next - at));
        plies += game ? game->labels.size() : 0;
        at = next;
    }
    return plies;
}

// User and system seconds of one run of a program, its output thrown away; negative when it cannot run.
double childCpuSeconds(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// `keepAt`: where to write the file and leave it, for timing other programs on it; by default a temporary one.
void collectionPliesPerSecond(const char* keepAt)
{
    QTemporaryDir dir;
    const Collection c
        = writeCollection(keepAt ? QString::fromLocal8Bit(keepAt) : dir.filePath(QStringLiteral("games.pgn")));
    const QString empty = dir.filePath(QStringLiteral("empty.pgn"));
    QFile(empty).open(QIODevice::WriteOnly);
    const bool haveExtract = access(kPgnExtract, X_OK) == 0;
    // Validation only: every move of the main line and the variations is played, nothing is written.
    const auto extractArgs = [](const QString& file) {
        return std::vector<std::string> { kPgnExtract, "-r", "-s", file.toStdString() };
    };

    std::vector<double> ours, extract, extractEmpty;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        const long long read = readCollection(c);
        ours.push_back(double(read) / secondsSince(start));
        if (read != c.plies)
            std::printf("  mismatch: %lld of %lld plies read\n", read, c.plies);
        if (haveExtract) {
            extract.push_back(childCpuSeconds(extractArgs(c.path)));
            extractEmpty.push_back(childCpuSeconds(extractArgs(empty)));
        }
    }
    const double median = zq::bench::summarize(ours).median;
    std::printf("PGN file read and played: %.2f M plies/s median (%d games, %lld plies, %.1f MB with comments, "
                "variations and NAGs; goal >= 2 M/s)\n",
        median / 1e6, c.games, c.plies, double(c.bytes) / 1e6);
    if (!haveExtract) {
        std::printf("pgn-extract: not installed (%s)\n", kPgnExtract);
        return;
    }
    const double net = zq::bench::summarize(extract).median - zq::bench::summarize(extractEmpty).median;
    const double theirs = net > 0 ? double(c.plies) / net : 0;
    std::printf("pgn-extract -r validating the same file: %.2f M plies/s net (%.0f ms, %.0f ms of it start-up); "
                "ours %.2f x it (goal >= 1.5 x)\n",
        theirs / 1e6, zq::bench::summarize(extract).median * 1e3, zq::bench::summarize(extractEmpty).median * 1e3,
        theirs > 0 ? median / theirs : 0);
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

// An argument ("file", "perft" or "large") runs that part alone; "file <path>" keeps the PGN file there.
int main(int argc, char** argv)
{
    const auto wanted = [&](const char* part) { return argc < 2 || std::strcmp(argv[1], part) == 0; };
    if (wanted("file"))
        collectionPliesPerSecond(argc > 2 ? argv[2] : nullptr);
    if (wanted("perft"))
        perftNodesPerSecond();
    if (wanted("large"))
        largeTexts();
    return 0;
}
