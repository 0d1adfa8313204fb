// Settings rows written in one transaction and read back by key: our layer beside raw sqlite3 doing
// the same statements on the same table.
#include "core/database/app_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Every rate below is derived from this row count: for example 10000 rows inserted in 0.05 s gives
// 200000 rows/s.
constexpr int kRows = 10000;
// It is filled by noteRate and read by main under the names "ours insert", "ours read", "raw
// insert" and "raw read". operator[] reads a missing name as 0, so the first measured rate always
// replaces it.
std::map<std::string, double> g_rates; // best rows per second by benchmark name

QString keyOf(int i) { return QStringLiteral("benchKey%1").arg(i); }

// The counter adds kRows for each iteration and reports the total per second of measured time, so
// the library's own output also shows rows per second.
void record(benchmark::State& state)
{
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

// It keeps only the fastest iteration per name. The seconds come from the caller's steady_clock
// around the work alone, never from the library's timer.
void noteRate(const std::string& name, double seconds)
{
    const double rate = kRows / seconds;
    if (rate > g_rates[name])
        g_rates[name] = rate;
}

// --- our layer ------------------------------------------------------------------------------

struct OurStore {
    QTemporaryDir dir;
    // dir is declared before db, so the temporary directory exists before AppDatabase is
    // constructed with its path.
    zq::db::AppDatabase db { dir.path() };
    OurStore()
    {
        db.run([] { return 0; }).waitForFinished();
    } // open and create the file
};

void insertOurs(zq::db::AppDatabase& db)
{
    db.transaction([](zq::db::AppDatabase& d) {
          for (int i = 0; i < kRows; ++i)
              d.settingsDao.setValue(keyOf(i), QStringLiteral("value %1").arg(i));
      }).waitForFinished();
}

// Every iteration starts from an empty table, so the timed work is fresh inserts rather than
// updates of keys that are already there.
void BM_OurLayerInsert(benchmark::State& state)
{
    OurStore store;
    for (auto _ : state) {
        state.PauseTiming();
        // The deletion runs with the library timer paused, and it is outside the steady_clock span
        // that noteRate uses.
        store.db.run([](zq::db::AppDatabase& d) { d.appSettingsTable.deleteRows(); }).waitForFinished();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        insertOurs(store.db);
        noteRate("ours insert", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    record(state);
}

// The rows are written once, before the loop. Each iteration then reads all kRows keys inside a
// single job on the database.
void BM_OurLayerRead(benchmark::State& state)
{
    OurStore store;
    insertOurs(store.db);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const qsizetype total = store.db
                                    .run([](zq::db::AppDatabase& d) {
                                        qsizetype length = 0;
                                        for (int i = 0; i < kRows; ++i)
                                            length += d.settingsDao.getValue(keyOf(i))->size();
                                        return length;
                                    })
                                    .result();
        // This keeps the summed value lengths from being optimized away. That sum is the only use
        // of each read.
        benchmark::DoNotOptimize(total);
        noteRate("ours read", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    record(state);
}

// --- raw sqlite3 ----------------------------------------------------------------------------

struct RawStore {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    RawStore()
    {
        // The file lives inside the temporary directory, so it goes away with dir.
        const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("raw.db")).toUtf8();
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db,
            "CREATE TABLE IF NOT EXISTS \"app_settings\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"key\" TEXT NOT NULL UNIQUE, \"value\" TEXT NOT NULL);",
            nullptr, nullptr, nullptr);
    }
    // A destructor body runs before the members are destroyed, so the connection closes before dir
    // removes the file.
    ~RawStore() { sqlite3_close(db); }
};

void insertRaw(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    // The statement is prepared once and reused for every row. The third parameter repeats the
    // value for the ON CONFLICT update branch.
    sqlite3_prepare_v2(db,
        "INSERT INTO \"app_settings\" (\"key\", \"value\") VALUES (?, ?) ON CONFLICT (\"key\") DO UPDATE SET \"value\" "
        "= ?",
        -1, &st, nullptr);
    // BEGIN and COMMIT put all kRows rows in one transaction, as insertOurs does with
    // db.transaction.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const std::string key = "benchKey" + std::to_string(i);
        const std::string value = "value " + std::to_string(i);
        // SQLITE_TRANSIENT makes sqlite3 copy the text, because key and value are destroyed at the
        // end of each loop pass.
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Reset lets the same statement run again for the next row. All three parameters are bound
        // again each time.
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
}

void BM_RawSqliteInsert(benchmark::State& state)
{
    RawStore store;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(store.db, "DELETE FROM \"app_settings\"", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        insertRaw(store.db);
        noteRate("raw insert", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    record(state);
}

void BM_RawSqliteRead(benchmark::State& state)
{
    RawStore store;
    insertRaw(store.db);
    sqlite3_stmt* st = nullptr;
    // SELECT * returns id, key and value in table order, so column 2 below is the value text.
    sqlite3_prepare_v2(store.db, "SELECT * FROM \"app_settings\" WHERE \"key\" = ?", -1, &st, nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        size_t total = 0;
        for (int i = 0; i < kRows; ++i) {
            const std::string key = "benchKey" + std::to_string(i);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // Only a found row adds its value's byte count.
            if (sqlite3_step(st) == SQLITE_ROW)
                total += static_cast<size_t>(sqlite3_column_bytes(st, 2));
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(total);
        noteRate("raw read", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    sqlite3_finalize(st);
    record(state);
}

// Wall-clock time is used so that time spent blocked on the layer's futures is counted like the
// raw calls.
BENCHMARK(BM_OurLayerInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OurLayerRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The table prints after all benchmarks, from the best rates. For example raw at 400000 r/s
    // and ours at 200000 r/s prints 2.00x. When no rate was recorded for ours, the ratio shows 0
    // instead of dividing by zero.
    std::printf("\n%d settings rows, best run   %14s %14s %8s\n", kRows, "our layer", "raw sqlite3", "raw/ours");
    for (const char* what : { "insert", "read" }) {
        const double ours = g_rates[std::string("ours ") + what];
        const double raw = g_rates[std::string("raw ") + what];
        std::printf("%-27s %10.0f r/s %10.0f r/s %7.2fx\n",
            std::string(what) == "insert" ? "insert, one transaction" : "read back by key", ours, raw,
            ours > 0 ? raw / ours : 0.0);
    }
    return 0;
}
