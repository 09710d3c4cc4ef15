// Speed of the synchronisation library against the bare Firebird client, on the private
// Firebird server (VENDARIA_TEST_FB, see scripts/fbserver): 10,000 SyncTaxInfoProc calls
// through the loaded library, and in the same run a loop over the client library itself doing
// the same work per order (read the order's row with its text, update the eight columns with
// both texts as blobs, commit). Prints
//   FIGURE sync_call_ratio <library time / bare time> ratio <=1.5
// with the calls per second of both beside it. A missed target is marked, never hidden.

#include "foundation/Cp1251.h"
#include "schema/tool/SchemaAdmin.h"
#include "sync/VendariaKSyn.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <ibase.h>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef VENDARIA_VERSION
// Measures how much time the synchronisation library adds to the database work itself. A new
// database is filled with one payment row per order; then the library and a plain client loop
// process the same orders with the same values, and the two times are compared. Connecting,
// preparing and loading are done before the clock starts. BareClient wraps the attachment and
// transaction, Row holds statement buffers, and BareSync combines them into the per-order work.
// The exit code is 0 when the target is met or no server is configured, and 1 otherwise.
#define VENDARIA_VERSION "0"
#endif

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

// Must be a multiple of ten, because main splits the orders into tenths. With 10005 the last part
// would ask for orders up to 11000, which have no rows.
constexpr int kOrders = 10000;
constexpr double kTarget = 1.5;

// Splits a line such as "host=db port=3050" at the spaces into names and values. Items without an
// equals sign are skipped, including the empty ones between double spaces, and a repeated name
// keeps its last value. Values cannot contain spaces.
std::map<std::string, std::string> conninfo(const std::string& line) {
    std::map<std::string, std::string> items;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string::npos)
            end = line.size();
        std::string item = line.substr(pos, end - pos);
        // The first equals sign separates name and value, so a value may contain more of them.
        if (auto eq = item.find('='); eq != std::string::npos)
            items[item.substr(0, eq)] = item.substr(eq + 1);
        // After the last item this moves past the end of the line, which ends the loop.
        pos = end + 1;
    }
    return items;
}

// The client library directly: one attachment, statements prepared once.
class BareClient {
public:
    // The parameter block is a version byte followed by entries of tag, length byte and value. One
    // byte for the length limits a value to 255 characters.
    BareClient(const std::string& path, const std::string& user, const std::string& password) {
        std::string dpb(1, static_cast<char>(isc_dpb_version1));
        auto add = [&](char tag, const std::string& value) {
            dpb += tag;
            dpb += static_cast<char>(value.size());
            dpb += value;
        };
        add(isc_dpb_user_name, user);
        add(isc_dpb_password, password);
        // The connection's character set must agree with the statement text, which main converts
        // to code page 1251.
        add(isc_dpb_lc_ctype, "WIN1251");
        // Synchronous writes off (a lasting property of the benchmark's database): a commit
        // waiting for the disk would hide the work of both loops.
        dpb += static_cast<char>(isc_dpb_force_write);
        // The entry carries a four-byte integer; its zero bytes are what switches the setting off.
        dpb += static_cast<char>(4);
        dpb.append(4, '\0');
        // A name length of 0 tells the client that the path ends with a null character.
        isc_attach_database(m_status, 0, path.c_str(), &m_db, static_cast<short>(dpb.size()), dpb.data());
        check("attach");
    }
    ~BareClient() { isc_detach_database(m_status, &m_db); }

    // Must follow a call directly, because the next call overwrites the status. An error is marked
    // by 1 in the first element and a non-zero code in the second; warnings pass. fb_interpret
    // moves the pointer on by one message per call, so the exception text carries the whole chain.
    void check(const char* what) {
        if (m_status[0] == 1 && m_status[1]) {
            char text[512];
            const ISC_STATUS* vector = m_status;
            std::string message = what;
            while (fb_interpret(text, sizeof text, &vector))
                message += std::string(": ") + text;
            throw std::runtime_error(message);
        }
    }

    // Read committed with record versions lets each new transaction see the rows the library has
    // committed over its own connection. The wait option makes an update wait for a lock instead
    // of failing at once.
    void start() {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_wait};
        isc_start_transaction(m_status, &m_tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb);
        check("start");
    }
    // A successful commit also resets the handle to zero, which the next start needs.
    void commit() {
        isc_commit_transaction(m_status, &m_tr);
        check("commit");
    }

    // Needs a running transaction. The output description goes into out, which is null for a
    // statement that returns no columns. The statement's own text labels a prepare error.
    isc_stmt_handle prepare(const char* sql, XSQLDA* out) {
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(m_status, &m_db, &stmt);
        check("allocate");
        isc_dsql_prepare(m_status, &m_tr, &stmt, 0, sql, 1, out);
        check(sql);
        return stmt;
    }

    // The blob can be opened only while the transaction that supplied its id is active, so this
    // belongs between start and commit.
    std::string readBlob(ISC_QUAD id) {
        isc_blob_handle blob = 0;
        isc_open_blob2(m_status, &m_db, &m_tr, &blob, &id, 0, nullptr);
        check("open blob");
        std::string text;
        char segment[4096];
        unsigned short length = 0;
        for (;;) {
            // A result of isc_segment means that the buffer is full and the segment goes on, so
            // the piece is kept and reading continues. A segment of 10000 bytes arrives as 4096,
            // 4096 and 1808.
            ISC_STATUS result = isc_get_segment(m_status, &blob, &length, sizeof segment, segment);
            if (result != 0 && result != isc_segment)
                break;
            text.append(segment, length);
        }
        isc_close_blob(m_status, &blob);
        check("close blob");
        return text;
    }

    // The text goes out as one segment whose length is an unsigned short, so it may have at most
    // 65535 bytes. The returned id must be stored in a row within the same transaction to keep the
    // blob.
    ISC_QUAD writeBlob(const std::string& text) {
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        isc_create_blob2(m_status, &m_db, &m_tr, &blob, &id, 0, nullptr);
        check("create blob");
        isc_put_segment(m_status, &blob, static_cast<unsigned short>(text.size()), text.data());
        check("put segment");
        isc_close_blob(m_status, &blob);
        check("close blob");
        return id;
    }

    // Shared by all calls on this client. The handles start at zero because the client library
    // expects that of a handle it is about to fill.
    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

// Output buffers for every column of a described statement.
struct Row {
    // XSQLDA ends in a variable-length array, so the memory is sized for the wanted number of
    // columns. The member sqln is this capacity, while sqld later tells how many columns the
    // statement really has.
    explicit Row(int columns) : sqlda(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(columns)))) {
        sqlda->version = SQLDA_VERSION1;
        sqlda->sqln = static_cast<short>(columns);
    }
    ~Row() { std::free(sqlda); }
    // Call after the statement is described, when sqld and the lengths are known. The vectors are
    // resized first because pointers into their elements are handed out in the loop, and later
    // growth would make them stale. Two extra bytes leave room for the length prefix of a VARCHAR.
    void allocate() {
        data.resize(sqlda->sqld);
        nulls.resize(sqlda->sqld);
        for (int i = 0; i < sqlda->sqld; ++i) {
            XSQLVAR& v = sqlda->sqlvar[i];
            data[i].assign(v.sqllen + 2, '\0');
            v.sqldata = data[i].data();
            v.sqlind = &nulls[i];
        }
    }
    // Column names are not null-terminated, so the length field bounds them. The match is exact,
    // which is why callers use upper case.
    int index(const char* name) const {
        for (int i = 0; i < sqlda->sqld; ++i)
            if (std::string(sqlda->sqlvar[i].sqlname, sqlda->sqlvar[i].sqlname_length) == name)
                return i;
        throw std::runtime_error(std::string("no column ") + name);
    }
    XSQLDA* sqlda;
    std::vector<std::string> data;
    std::vector<short> nulls;
};

// One order's read, update and commit over the client library, as the library does it.
class BareSync {
public:
    // Room for 40 result columns and for the 11 parameters of the update: eight values and three
    // keys. Preparing gets its own transaction, and the statements remain usable after its commit.
    explicit BareSync(BareClient& client) : m_client(client), m_row(40), m_params(11) {
        m_client.start();
        m_select = client.prepare("select * from payment where (p_toid=?)", m_row.sqlda);
        // When a table has more columns than there are descriptors, sqld reports the real count
        // and the description is incomplete, so this stops before buffers are set up.
        if (m_row.sqlda->sqld > m_row.sqlda->sqln)
            throw std::runtime_error("more columns than described");
        m_row.allocate();
        // The order of the question marks must match the values array in run.
        m_update =
            client.prepare("update payment set P_INVOICENUMBERS=?,P_INVOICEID=?,P_INVOICEDATE=?,p_val=?,"
                           "p_lixva=?,p_dds=?,p_flags=?,P_INFO=? where (p_id=? and p_type=? and p_toid=?)",
                           nullptr);
        isc_dsql_describe_bind(m_client.m_status, &m_update, 1, m_params.sqlda);
        m_client.check("describe bind");
        m_client.commit();
        // Positions are looked up once here, which keeps name searches out of the timed loop.
        m_id = m_row.index("P_ID");
        m_type = m_row.index("P_TYPE");
        m_flags = m_row.index("P_FLAGS");
        m_info = m_row.index("P_INFO");
    }
    // Uses the attachment, so the client must outlive this object; main declares the client first
    // for that reason.
    ~BareSync() {
        isc_dsql_free_statement(m_client.m_status, &m_select, DSQL_drop);
        isc_dsql_free_statement(m_client.m_status, &m_update, DSQL_drop);
    }

    // Handles one order in one transaction. The row is read first because its key, type, flags and
    // text are needed again for the update.
    void run(int order, const std::string& numbers, double amount, double vat, double interest, double date,
             int invoice) {
        ISC_STATUS* st = m_client.m_status;
        m_client.start();
        XSQLDA* in = m_params.sqlda;
        // read
        ISC_LONG key = order;
        XSQLDA* keyDa = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
        keyDa->version = SQLDA_VERSION1;
        keyDa->sqln = keyDa->sqld = 1;
        short notNull = 0;
        // Adding 1 to the type code marks the parameter as nullable, so the null indicator is
        // read; its 0 means that a value is present.
        keyDa->sqlvar[0].sqltype = SQL_LONG + 1;
        keyDa->sqlvar[0].sqllen = sizeof key;
        keyDa->sqlvar[0].sqldata = reinterpret_cast<char*>(&key);
        keyDa->sqlvar[0].sqlind = &notNull;
        isc_dsql_execute(st, &m_client.m_tr, &m_select, 1, keyDa);
        // The key has been passed on by now. Freeing the block before the check means that an
        // exception cannot leak it.
        std::free(keyDa);
        m_client.check("select");
        // Any result other than 0 counts as a missing order, including 100 for the end of the
        // rows.
        if (isc_dsql_fetch(st, &m_select, 1, m_row.sqlda) != 0)
            throw std::runtime_error("order not found");
        ISC_LONG id = *reinterpret_cast<ISC_LONG*>(m_row.sqlda->sqlvar[m_id].sqldata);
        ISC_LONG type = *reinterpret_cast<ISC_LONG*>(m_row.sqlda->sqlvar[m_type].sqldata);
        const XSQLVAR& flagsVar = m_row.sqlda->sqlvar[m_flags];
        // A VARCHAR buffer starts with a two-byte length, and the text follows it.
        std::string flags(flagsVar.sqldata + 2, *reinterpret_cast<short*>(flagsVar.sqldata));
        std::string info =
            m_row.nulls[m_info] < 0
                ? std::string()
                : m_client.readBlob(*reinterpret_cast<ISC_QUAD*>(m_row.sqlda->sqlvar[m_info].sqldata));
        // Closes the cursor but keeps the prepared statement, so that the next order can execute
        // it again.
        isc_dsql_free_statement(st, &m_select, DSQL_close);
        // update
        ISC_QUAD numbersBlob = m_client.writeBlob(numbers);
        // The text is written back as a new blob although it has not changed, as part of the work
        // being compared.
        ISC_QUAD infoBlob = m_client.writeBlob(info);
        ISC_LONG invoiceId = invoice;
        ISC_TIMESTAMP stamp{};
        // For 45658.5 the whole days give 45658 + 15018 = 60676, which is 1 January 2025.
        stamp.timestamp_date = static_cast<ISC_DATE>(date) + 15018; // from 30.12.1899 to from 17.11.1858
        // Time is counted in ten-thousandths of a second, 864,000,000 to a day, so the fraction .5
        // becomes 432,000,000, or noon.
        stamp.timestamp_time = static_cast<ISC_TIME>((date - static_cast<int>(date)) * 864000000.0);
        ISC_LONG p[3] = {id, type, order};
        short zero = 0;
        // Follows the column order of the update, where interest comes before VAT, unlike the
        // order of this method's parameters. The null slot belongs to the flags, which are bound
        // separately in the loop.
        void* values[] = {&numbersBlob, &invoiceId, &stamp, &amount, &interest, &vat,
                          nullptr,      &infoBlob,  &p[0],  &p[1],   &p[2]};
        for (int i = 0; i < in->sqld; ++i) {
            XSQLVAR& v = in->sqlvar[i];
            v.sqlind = &zero;
            // The flags are sent as plain text with their actual length, which avoids building the
            // length prefix of a VARCHAR. The other parameters keep the types the server
            // described, so each C variable must have the matching type.
            if (i == 6) {
                v.sqltype = SQL_TEXT + 1;
                v.sqllen = static_cast<short>(flags.size());
                v.sqldata = flags.data();
            } else {
                v.sqldata = static_cast<char*>(values[i]);
            }
        }
        isc_dsql_execute(st, &m_client.m_tr, &m_update, 1, in);
        m_client.check("update");
        m_client.commit();
    }

private:
    BareClient& m_client;
    Row m_row;
    Row m_params;
    isc_stmt_handle m_select = 0;
    isc_stmt_handle m_update = 0;
    int m_id = 0, m_type = 0, m_flags = 0, m_info = 0;
};

// Pads the order to ten digits: 42 becomes 0000000042.
std::string invoiceNumbers(int order) {
    char text[16];
    std::snprintf(text, sizeof text, "%010d", order);
    return text;
}

} // namespace

// bench_sync [LIBRARY]: the library beside the benchmark unless named.
int main(int argc, char** argv) {
    const std::string libraryPath =
        argc > 1 ? argv[1]
                 : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libVendariaKSynDLL.so");
    const char* line = std::getenv("VENDARIA_TEST_FB");
    // A missing server is reported but does not count as a failure, so the exit code is 0.
    if (!line || !*line) {
        std::printf("== firebird server unavailable: VENDARIA_TEST_FB is not set (scripts/fbserver start)\n");
        return 0;
    }
    auto info = conninfo(line);
    // The process id keeps parallel runs from using the same file.
    const std::string file = info["datadir"] + "/sync-bench-" + std::to_string(getpid()) + ".fdb";
    const std::string address = info["host"] + "/" + info["port"] + ":" + file;
    try {
        // A missing port leaves an empty text, which std::stoi rejects with an exception; the
        // handler at the end reports it.
        SchemaAdmin admin(
            {dtFirebird, file, info["host"], std::stoi(info["port"]), info["user"], info["password"]},
            DefaultSchemaRoot(), VENDARIA_VERSION);
        admin.Create(true, false);

        BareClient client(address, info["user"], info["password"]);
        client.start();
        // One block on the server inserts all rows in a single call. The key and P_TOID are both
        // i, so each order from 1 to kOrders finds exactly one row.
        const std::string rows = cp1251::fromUtf8(
            "execute block as declare i integer = 1; begin while (i <= " + std::to_string(kOrders) +
            ") do begin insert into payment (p_id, p_num, p_type, p_toid, p_val, p_flags, p_info) values "
            "(:i, 1, 1, :i, 100, '11000000000000000000', 'Такса за разрешително'); i = i + 1; end end");
        isc_dsql_execute_immediate(client.m_status, &client.m_db, &client.m_tr, 0, rows.c_str(), 1, nullptr);
        client.check("rows");
        client.commit();

        // RTLD_NOW resolves all symbols while loading, so a missing one shows up here and no
        // lookup falls into the timed part.
        void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(dlerror());
        auto init = reinterpret_cast<InitSyncDLLFunc>(dlsym(library, "InitSyncDLL"));
        auto sync = reinterpret_cast<SyncTaxInfoProcFunc>(dlsym(library, "SyncTaxInfoProc"));
        auto release = reinterpret_cast<FreeSyncDllFunc>(dlsym(library, "FreeSyncDll"));
        // The buffer also signals the outcome: an empty text after a call means success, and
        // anything else is the error to raise.
        char message[VENDARIA_KSYN_MESSAGE_SIZE] = "";
        init(address.c_str(), info["user"].c_str(), info["password"].c_str(), 0, message, sizeof message);
        if (*message)
            throw std::runtime_error(std::string("InitSyncDLL: ") + message);

        // Constructed before the timing starts, so preparing the statements is not charged to the
        // bare loop.
        BareSync bare(client);
        auto libraryRun = [&](int first, int last) {
            for (int order = first; order <= last; ++order) {
                // The amounts, the date and the invoice number are the same as in bareRun, and
                // both loops build the number text inside the timed part.
                sync(order, invoiceNumbers(order).c_str(), 0, 0, 100, 20, 1.5, 0, 45658.5, order, 0, message,
                     sizeof message);
                if (*message)
                    throw std::runtime_error(std::string("SyncTaxInfoProc: ") + message);
            }
        };
        auto bareRun = [&](int first, int last) {
            for (int order = first; order <= last; ++order)
                bare.run(order, invoiceNumbers(order), 100, 20, 1.5, 45658.5, order);
        };
        auto timed = [](const auto& work, int first, int last) {
            auto start = Clock::now();
            work(first, last);
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        // Each loop handles every order once, in alternating tenths, so that both meet the
        // server in the same state.
        double libraryTime = 0, bareTime = 0;
        constexpr int kPart = kOrders / 10;
        // The parts are 1 to 1000, 1001 to 2000 and so on up to 9001 to 10000. The two times are
        // summed over all ten.
        for (int first = 1; first <= kOrders; first += kPart) {
            libraryTime += timed(libraryRun, first, first + kPart - 1);
            bareTime += timed(bareRun, first, first + kPart - 1);
        }
        // Must come before dlclose, since the function lives in the library.
        release();
        dlclose(library);

        // Above 1 the library is slower: 6 seconds against 5 give 1.2, which meets the target.
        const double ratio = libraryTime / bareTime;
        const bool met = ratio <= kTarget;
        std::printf(
            "FIGURE sync_call_ratio %.3f ratio <=%g%s  (library %.0f calls/s, bare client %.0f orders/s)\n",
            ratio, kTarget, met ? "" : "  MISSED", kOrders / libraryTime, kOrders / bareTime);

        // Comes after the library is released, because a database cannot be dropped while another
        // connection uses it.
        isc_drop_database(client.m_status, &client.m_db);
        client.check("drop");
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("== firebird server failed: %s\n", e.what());
        return 1;
    }
}
