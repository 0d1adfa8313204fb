// Player alias search over 10,000 players with 3 aliases each: the ranked search beside one plain LIKE
// query on the same table, both timed on the database worker (the queue hop is left out of both).
#include "core/database/app_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPlayers = 10000;
constexpr int kQueries = 100;

const char* const kFirst[] = { "Mira", "Ivan", "Lena", "Pavel", "Anna", "Oskar", "Nadia", "Tomas", "Elif", "Rafael",
    "Sofia", "Karel", "Irina", "Milan", "Hugo", "Zora", "Emil", "Vera", "Boris", "Nina" };
const char* const kSyllables[] = { "ka", "ro", "vin", "tel", "mar", "sko", "du", "val", "ber", "lin", "zo", "pet",
    "nov", "ash", "rek", "mi", "sta", "gor", "lev", "chu", "dan", "ol", "yev", "hart" };
constexpr int kSyllableCount = int(std::size(kSyllables));

QString lastNameOf(int i)
{
    QString name = QString::fromLatin1(kSyllables[i % kSyllableCount]) + QString::fromLatin1(kSyllables[(i / kSyllableCount) % kSyllableCount])
        + QString::fromLatin1(kSyllables[(i / (kSyllableCount * kSyllableCount)) % kSyllableCount]);
    name[0] = name[0].toUpper();
    return name;
}

QString firstNameOf(int i) { return QString::fromLatin1(kFirst[(i * 7) % std::size(kFirst)]); }

// Found by its full name, by a last-name prefix, misspelt (two letters swapped: no alias contains it), and
// a first name shared by many players.
QString queryOf(int n)
{
    const int i = (n * 97) % kPlayers;
    switch (n % 4) {
    case 0:
        return firstNameOf(i) + QLatin1Char(' ') + lastNameOf(i);
    case 1:
        return lastNameOf(i).left(5).toLower();
    case 2: {
        QString s = lastNameOf(i).toLower();
        std::swap(s[1], s[2]);
        return s;
    }
    default:
        return firstNameOf(i).toLower();
    }
}

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return (samples[samples.size() / 2 - 1] + samples[samples.size() / 2]) / 2.0;
}

std::vector<double> timeQueries(zq::db::AppDatabase& db, std::function<size_t(zq::db::AppDatabase&, const QString&)> query,
    size_t* found)
{
    return db
        .run([query, found](zq::db::AppDatabase& d) {
            std::vector<double> samples;
            for (int n = 0; n < kQueries; ++n) {
                const QString q = queryOf(n);
                const auto start = std::chrono::steady_clock::now();
                *found += query(d, q);
                samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            return samples;
        })
        .result();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    zq::db::AppDatabase db { dir.path() };
    db.transaction([](zq::db::AppDatabase& d) {
          for (int i = 0; i < kPlayers; ++i) {
              const QString id = QStringLiteral("p%1").arg(i);
              const QString first = firstNameOf(i);
              const QString last = lastNameOf(i);
              d.playerDao.upsertPlayer({ .playerId = id, .lastName = last, .firstName = first, .fullName = first + QLatin1Char(' ') + last });
              for (const QString& alias : { first + QLatin1Char(' ') + last, last + QLatin1String(", ") + first, first.left(1) + QLatin1String(". ") + last })
                  d.playerDao.insertAlias({ .playerId = id, .alias = alias });
          }
      })
        .waitForFinished();

    const QString likeSql = QStringLiteral("SELECT \"id\", \"player_id\", \"alias\" FROM \"player_aliases\" WHERE \"alias\" LIKE ? LIMIT 60");
    auto fuzzy = [](zq::db::AppDatabase& d, const QString& q) { return d.playerDao.searchByAlias(q).size(); };
    auto plain = [likeSql](zq::db::AppDatabase& d, const QString& q) {
        return d.connection().query(likeSql, { QLatin1Char('%') + q + QLatin1Char('%') }).size();
    };

    size_t warm = 0;
    timeQueries(db, fuzzy, &warm);
    size_t fuzzyFound = 0;
    size_t plainFound = 0;
    const std::vector<double> fuzzyMs = timeQueries(db, fuzzy, &fuzzyFound);
    const std::vector<double> plainMs = timeQueries(db, plain, &plainFound);

    std::printf("\n%d players x 3 aliases, %d queries (median per query, target < 2 ms)\n", kPlayers, kQueries);
    std::printf("%-34s %9.3f ms  (max %7.3f ms, %zu players found)\n", "ranked alias search (searchByAlias)",
        medianMs(fuzzyMs), *std::max_element(fuzzyMs.begin(), fuzzyMs.end()), fuzzyFound);
    std::printf("%-34s %9.3f ms  (max %7.3f ms, %zu alias rows)\n", "plain LIKE '%q%' LIMIT 60", medianMs(plainMs),
        *std::max_element(plainMs.begin(), plainMs.end()), plainFound);
    db.close().waitForFinished();
    return 0;
}
