// Player alias search over 10,000 players with 3 aliases each: the ranked search from the in-memory index,
// the same search by alias table scans, and one plain LIKE query on the same table, all timed on the
// database worker (the queue hop is left out). "under load" repeats them with every core kept busy.
#include "core/database/app_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <time.h>

namespace {

// Each player gets three aliases, so the table searched holds 30,000 alias rows.
constexpr int kPlayers = 10000;
// The queries cycle through the four kinds of queryOf, so each kind gets 25 of the 100.
constexpr int kQueries = 100;

const char* const kFirst[] = { "Mira", "Ivan", "Lena", "Pavel", "Anna", "Oskar", "Nadia", "Tomas", "Elif", "Rafael",
    "Sofia", "Karel", "Irina", "Milan", "Hugo", "Zora", "Emil", "Vera", "Boris", "Nina" };
const char* const kSyllables[] = { "ka", "ro", "vin", "tel", "mar", "sko", "du", "val", "ber", "lin", "zo", "pet",
    "nov", "ash", "rek", "mi", "sta", "gor", "lev", "chu", "dan", "ol", "yev", "hart" };
// With 24 syllables, the three base-24 digits taken in lastNameOf give 13,824 distinct syllable
// triples, enough for 10,000 players.
constexpr int kSyllableCount = int(std::size(kSyllables));

QString lastNameOf(int i)
{
    // The digits are i % 24, (i / 24) % 24 and (i / 576) % 24; for i = 25 that is 1, 1, 0, giving
    // "roroka".
    QString name = QString::fromLatin1(kSyllables[i % kSyllableCount])
        + QString::fromLatin1(kSyllables[(i / kSyllableCount) % kSyllableCount])
        + QString::fromLatin1(kSyllables[(i / (kSyllableCount * kSyllableCount)) % kSyllableCount]);
    // Only the first letter is capitalised, so i = 25 becomes "Roroka".
    name[0] = name[0].toUpper();
    return name;
}

// Since 7 and 20 share no factor, every 20 consecutive players use all 20 first names, so each
// name is shared by 500 players; i = 3 gives 21 % 20 = 1, "Ivan".
QString firstNameOf(int i) { return QString::fromLatin1(kFirst[(i * 7) % std::size(kFirst)]); }

// Found by its full name, by a last-name prefix, misspelt (two letters swapped: no alias contains it), and
// a first name shared by many players.
QString queryOf(int n)
{
    // For n below 100, this is simply 97 * n, so the chosen players run from 0 to 9,603 across the
    // whole table.
    const int i = (n * 97) % kPlayers;
    // The kind is n % 4, and print relies on this order when it takes every fourth sample for each
    // entry of kKinds.
    switch (n % 4) {
    case 0:
        return firstNameOf(i) + QLatin1Char(' ') + lastNameOf(i);
    case 1:
        // Each syllable has at least two letters, so a last name has at least six and five letters
        // are always a strict prefix.
        return lastNameOf(i).left(5).toLower();
    case 2: {
        QString s = lastNameOf(i).toLower();
        // For n = 2, i = 194 gives "vinberka", and swapping the second and third letters gives
        // "vniberka".
        std::swap(s[1], s[2]);
        return s;
    }
    default:
        return firstNameOf(i).toLower();
    }
}

// CPU time of the calling thread: on a loaded machine the wall time also counts the waits for a core.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The two vectors are parallel: entry n of each belongs to query n.
struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// The argument is taken by value, so sorting leaves the caller's samples in query order, which
// print needs for its per-kind slices; with 4 values the median is the mean of the second and
// third.
double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2.0;
}

// The whole loop runs inside one db.run, and result() blocks until it ends, so each timing covers
// only the work on the database worker; found is written on that worker while the caller waits.
Samples timeQueries(
    zq::db::AppDatabase& db, std::function<size_t(zq::db::AppDatabase&, const QString&)> query, size_t* found)
{
    return db
        .run([query, found](zq::db::AppDatabase& d) {
            Samples samples;
            for (int n = 0; n < kQueries; ++n) {
                const QString q = queryOf(n);
                // The query text is built before both clocks start, so building it is left out of
                // the timing.
                const double cpuStart = threadCpuMs();
                const auto start = std::chrono::steady_clock::now();
                *found += query(d, q);
                samples.wall.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                samples.cpu.push_back(threadCpuMs() - cpuStart);
            }
            return samples;
        })
        .result();
}

// The order matches n % 4 in queryOf.
const char* const kKinds[] = { "full name", "last-name prefix", "misspelt last name", "shared first name" };

void print(const char* name, const Samples& s, size_t found, const char* what)
{
    std::printf("%-36s %8.3f ms %8.3f ms %8.3f ms   %zu %s\n", name, medianMs(s.wall), medianMs(s.cpu),
        *std::max_element(s.wall.begin(), s.wall.end()), found, what);
    // Each kind takes samples n = kind, kind + 4, and so on, which gives 25 wall times from 100
    // queries.
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<double> wall;
        for (size_t n = size_t(kind); n < s.wall.size(); n += 4)
            wall.push_back(s.wall[n]);
        std::printf("    %-32s %8.3f ms\n", kKinds[kind], medianMs(wall));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The temporary directory is removed at exit, so each run imports into a new database.
    QTemporaryDir dir;
    zq::db::AppDatabase db { dir.path() };
    // All 10,000 upserts and 30,000 alias inserts run in one transaction, and waitForFinished
    // makes the import complete before anything is timed.
    db.transaction([](zq::db::AppDatabase& d) {
          for (int i = 0; i < kPlayers; ++i) {
              const QString id = QStringLiteral("p%1").arg(i);
              const QString first = firstNameOf(i);
              const QString last = lastNameOf(i);
              d.playerDao.upsertPlayer({ .playerId = id,
                  .lastName = last,
                  .firstName = first,
                  .fullName = first + QLatin1Char(' ') + last });
              // For "Mira Karoka", the three aliases are "Mira Karoka", "Karoka, Mira" and "M.
              // Karoka".
              for (const QString& alias : { first + QLatin1Char(' ') + last, last + QLatin1String(", ") + first,
                       first.left(1) + QLatin1String(". ") + last })
                  d.playerDao.insertAlias({ .playerId = id, .alias = alias });
          }
      }).waitForFinished();

    // LIMIT 60 caps each answer, and its count is of alias rows, so it does not compare one for
    // one with the players counted by the ranked searches.
    const QString likeSql = QStringLiteral(
        "SELECT \"id\", \"player_id\", \"alias\" FROM \"player_aliases\" WHERE \"alias\" LIKE ? LIMIT 60");
    auto fuzzy = [](zq::db::AppDatabase& d, const QString& q) { return d.playerDao.searchByAlias(q).size(); };
    auto scanned
        = [](zq::db::AppDatabase& d, const QString& q) { return d.playerDao.searchByAliasUnindexed(q).size(); };
    auto plain = [likeSql](zq::db::AppDatabase& d, const QString& q) {
        return d.connection().query(likeSql, { QLatin1Char('%') + q + QLatin1Char('%') }).size();
    };

    // Both ranked searches run once unmeasured to warm up before the measured rounds, and their
    // counts go into warm; the LIKE query has no warm-up run.
    auto report = [&](const char* title) {
        size_t warm = 0;
        timeQueries(db, fuzzy, &warm);
        timeQueries(db, scanned, &warm);
        size_t fuzzyFound = 0;
        size_t scannedFound = 0;
        size_t plainFound = 0;
        const Samples fuzzyMs = timeQueries(db, fuzzy, &fuzzyFound);
        const Samples scannedMs = timeQueries(db, scanned, &scannedFound);
        const Samples plainMs = timeQueries(db, plain, &plainFound);
        std::printf("\n%d players x 3 aliases, %d queries, per query, %s (target: median under 1 ms, under 2 ms "
                    "under load)\n",
            kPlayers, kQueries, title);
        std::printf("%-36s %11s %11s %11s\n", "", "median wall", "median cpu", "max wall");
        print("ranked alias search (index)", fuzzyMs, fuzzyFound, "players found");
        print("ranked alias search (table scans)", scannedMs, scannedFound, "players found");
        print("plain LIKE '%q%' LIMIT 60", plainMs, plainFound, "alias rows");
    };

    // This time includes the hop to the worker and back, since it is taken on the calling thread
    // around run().waitForFinished().
    const auto buildStart = std::chrono::steady_clock::now();
    db.run([](zq::db::AppDatabase& d) { d.playerDao.syncSearchIndex(); }).waitForFinished();
    std::printf("index up to date after the import: %.3f ms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count());

    report("quiet");
    {
        // One spinning thread per core, stopped by a flag, so the searches compete for every core.
        std::atomic<bool> stop { false };
        std::vector<std::thread> load;
        // At least two spinning threads are started, even when hardware_concurrency reports 0 or
        // 1.
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            load.emplace_back([&stop] {
                // The volatile counter keeps the compiler from removing the loop.
                volatile unsigned long spin = 0;
                // A relaxed load is enough here: each thread only has to see the flag at some
                // point.
                while (!stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        report("under load");
        // The flag must be set before the joins, or they would wait forever.
        stop = true;
        for (auto& t : load)
            t.join();
    }
    // Closing waits for the worker to finish before db and then dir are destroyed.
    db.close().waitForFinished();
    return 0;
}
