// Speed and memory of the data access framework against the bare driver, on each server:
//   fetching 100,000 rows of 10 mixed columns into TSimpleMemData vs a bare fetch loop,
//   inserting 10,000 rows through TSimpleTable vs a bare prepared-statement loop,
//   the memory TSimpleMemData holds for those rows vs the plain size of the data.
// Prints FIGURE lines; a missed target is marked, never hidden.

#include "bench/BenchServers.h"
#include "data/SimpleManager.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFetchRows = 100000;
constexpr int kInsertRows = 10000;

// Gives the shortest of the repeated runs in seconds. There is no reset step here, so work must
// itself undo what the previous run left; the insert runs do so by emptying their table first, and
// that time is counted.
double seconds(const std::function<void()>& work, int repeats = 3) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Both ratios and plain values pass through here; a value equal to the limit is still met.
bool figure(const std::string& name, double value, const char* unit, double limit) {
    bool met = value <= limit;
    std::printf("FIGURE %s %.3f %s <=%g%s\n", name.c_str(), value, unit, limit, met ? "" : "  MISSED");
    return met;
}

void exec(DriverConnection& c, const std::string& sql) {
    c.prepare(sql)->execute();
}

// This order is shared by the bind positions in bareInsert, the case numbers in cell and the names
// array in benchServer; a change to one needs the same change in the others.
const char* kColumns = "ID, CODE, NAME, AMOUNT, QTY, ISSUED, NOTE, FLAG, PRICE, CITY";

// Computes a value from row and column alone, so both insert paths write identical data and each
// repeat does the same work. Row 3, for example, gives "К-3", "Търговец 21 ЕООД", 3.75, 3, 4 April
// 2026 03:03, a null note, "T", 0.3 and "Бургас".
Value cell(int row, int col) {
    static const char* const cities[] = {"София", "Пловдив", "Варна", "Бургас", "Русе"};
    switch (col) {
    case 0:
        return Value(row);
    case 1:
        return Value("К-" + std::to_string(row));
    case 2:
        return Value("Търговец " + std::to_string(row * 7 % 1000) + " ЕООД");
    case 3:
        return Value(row * 1.25);
    case 4:
        return Value(row % 100);
    case 5:
        // The remainders keep each part in range: months 1 to 12, days 1 to 28, hours 0 to 23,
        // minutes 0 to 59.
        return Value(DateTime::fromParts(2026, 1 + row % 12, 1 + row % 28, row % 24, row % 60));
    case 6:
        // Every third row has no note, so the fetch loops also meet nulls. The null still carries
        // the String type of its column.
        return row % 3 ? Value("Забележка за обект номер " + std::to_string(row))
                       : Value::null(DataType::String);
    case 7:
        return Value(row % 2 ? "T" : "F");
    case 8:
        return Value(row % 1000 / 10.0);
    default:
        return Value(cities[row % 5]);
    }
}

// Makes one of three tables of the same shape. ISSUED needs a type that holds a time of day, since
// cell fills hours and minutes; on Firebird, date does that only in SQL dialect 1.
void createTable(DriverConnection& c, int dialect, const std::string& name) {
    std::string ts = dialect == dtFirebird ? "date" : "timestamp";
    exec(
        c,
        "create table " + name +
            " (ID integer not null primary key, CODE varchar(20), NAME varchar(60), AMOUNT double precision, "
            "QTY integer, ISSUED " +
            ts +
            ", NOTE varchar(100), FLAG char(1), PRICE double precision, "
            "CITY varchar(40))");
}

// Bare prepared-statement insert loop on the driver connection.
void bareInsert(DriverConnection& c, const std::string& table, int from, int count, int dialect) {
    std::string marks = dialect == dtFirebird ? "?,?,?,?,?,?,?,?,?,?" : "$1,$2,$3,$4,$5,$6,$7,$8,$9,$10";
    c.startTransaction(IsolationLevel::ReadCommitted);
    // Prepared once, before the loop, so each row costs only its binds and one execute. This is
    // the baseline the framework's insert is measured against.
    auto stmt = c.prepare("insert into " + table + " (" + kColumns + ") values (" + marks + ")");
    for (int r = from; r < from + count; ++r) {
        // Bind positions count from 0, although PostgreSQL's marks count from $1: column 0 fills
        // $1.
        for (int col = 0; col < 10; ++col)
            stmt->bind(static_cast<size_t>(col), cell(r, col));
        stmt->execute();
    }
    // All rows go in one transaction; if a row throws, this is not reached and nothing is
    // committed here.
    c.commit();
}

bool benchServer(const vendaria::test::TestServer& server) {
    vendaria::test::TestDatabase database(server);
    const auto& s = database.server();
    std::printf("== %s\n", s.name.c_str());
    auto conn = database.connect();
    createTable(*conn, s.dialect, "BENCH_ROWS");
    createTable(*conn, s.dialect, "BENCH_BARE");
    createTable(*conn, s.dialect, "BENCH_TABLE");
    bareInsert(*conn, "BENCH_ROWS", 0, kFetchRows, s.dialect);

    TSimpleManager manager(s.dialect);
    TSimpleDatabase& db = manager.Database();
    if (!s.connect(db)) {
        std::printf("cannot connect: %s\n", db.LastError().c_str());
        return false;
    }
    std::string select = std::string("select ") + kColumns + " from BENCH_ROWS";
    bool ok = true;

    // Fetch: bare loop reading every cell vs a copy into TSimpleMemData.
    std::int64_t checksum = 0;
    auto bareFetch = [&] {
        auto stmt = conn->prepare(select);
        stmt->execute();
        const auto& cols = stmt->columns();
        while (stmt->fetch()) {
            for (size_t i = 0; i < cols.size(); ++i) {
                if (stmt->isNull(i))
                    continue;
                switch (cols[i].type) {
                case DataType::Float:
                    checksum += static_cast<std::int64_t>(stmt->getFloat(i));
                    break;
                case DataType::SmallInt:
                case DataType::Integer:
                case DataType::LargeInt:
                    checksum += stmt->getInt(i);
                    break;
                case DataType::DateTime:
                case DataType::Date:
                    checksum += stmt->value(i).asDateTime().micros & 1;
                    break;
                default:
                    checksum += static_cast<std::int64_t>(stmt->getText(i).size());
                }
            }
        }
    };
    std::size_t memory = 0, raw = 0;
    int rows = 0;
    auto frameworkFetch = [&] {
        TSimpleQuery& q = manager.NewQuery();
        q.Execute(select, true);
        TSimpleMemData& m = manager.NewMemData();
        m.LoadFrom(q);
        rows = m.RecordCount();
        memory = m.MemoryUsage();
        raw = m.RawDataSize();
        q.Release();
        m.Release();
    };
    // The two take turns, best of five each, so that a change in the machine's load falls on
    // both alike.
    double bare = 1e30, framework = 1e30;
    for (int round = 0; round < 5; ++round) {
        bare = std::min(bare, seconds(bareFetch, 1));
        framework = std::min(framework, seconds(frameworkFetch, 1));
    }
    std::printf("fetch %d rows: bare %.3f s, into memory %.3f s (checksum %lld)\n", rows, bare, framework,
                static_cast<long long>(checksum));
    ok &= figure("memdata_fetch_ratio_" + s.name, framework / bare, "x", 1.3);
    ok &= figure("memdata_memory_ratio_" + s.name, static_cast<double>(memory) / static_cast<double>(raw),
                 "x", 2.0);

    // Insert 10,000 rows in one transaction.
    int round = 0;
    double bareIns = seconds([&] {
        exec(*conn, "delete from BENCH_BARE");
        bareInsert(*conn, "BENCH_BARE", 0, kInsertRows, s.dialect);
        ++round;
    });
    double tableIns = seconds([&] {
        TSimpleQuery& clear = manager.NewQuery();
        clear.Execute("delete from BENCH_TABLE", false);
        clear.Release();
        db.StartTransaction();
        TSimpleTable& t = manager.NewTable("BENCH_TABLE");
        static const char* const names[] = {"ID",     "CODE", "NAME", "AMOUNT", "QTY",
                                            "ISSUED", "NOTE", "FLAG", "PRICE",  "CITY"};
        for (int r = 0; r < kInsertRows; ++r) {
            for (int col = 0; col < 10; ++col)
                t.TableParam(names[col]).SetValue(cell(r, col));
            t.Post();
        }
        t.Release();
        db.Commit();
    });
    std::printf("insert %d rows: bare %.3f s, through TSimpleTable %.3f s\n", kInsertRows, bareIns, tableIns);
    ok &= figure("table_insert_ratio_" + s.name, tableIns / bareIns, "x", 1.5);
    return ok;
}

} // namespace

int main() {
    // A server that throws or misses a figure turns the exit code to 1, but the remaining servers
    // still run.
    return vendaria::bench::RunOnServers(benchServer);
}
