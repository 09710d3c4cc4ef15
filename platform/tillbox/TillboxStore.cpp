/*
 * Keeps persons and orders in SQLite, with each operation running as a short-lived Statement that
 * throws ETillbox on a database error. An order starts open; the update statements name the states
 * they accept in their where clause, and the count of changed rows tells the caller whether the
 * change was allowed. Pay also allots the invoice id, for which it needs the write lock, either
 * its own or that of a batch started with Begin. Rows are not removed: deleting an order just
 * changes its state.
 */
#include "platform/tillbox/TillboxStore.h"

#include <cstdio>
#include <sqlite3.h>

namespace vendaria::tillbox {

// These names are stored in the orders table and have to match its check constraint and the
// literals in the update statements. Renaming one would make existing rows unreadable to
// stateFromName.
const char* StateName(OrderState state) {
    switch (state) {
    case OrderState::Open:
        return "open";
    case OrderState::Paid:
        return "paid";
    case OrderState::Annulled:
        return "annulled";
    case OrderState::Deleted:
        return "deleted";
    }
    return "?";
}

namespace {

OrderState stateFromName(const std::string& name) {
    // A new state has to be added to this list too, or reading an order that has it throws.
    for (OrderState s : {OrderState::Open, OrderState::Paid, OrderState::Annulled, OrderState::Deleted})
        if (name == StateName(s))
            return s;
    throw ETillbox("unknown order state " + name);
}

} // namespace

// One prepared statement, finalised when it goes out of scope.
class TTillboxStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        // On failure SQLite leaves m_stmt null, so there is nothing to finalise, although the
        // destructor does not run for a constructor that throws.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw ETillbox(std::string("tillbox state: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, while the column getters below count from 0. Returning the
    // statement lets binds be chained.
    Statement& bind(int i, int v) { return check(sqlite3_bind_int(m_stmt, i, v)); }
    Statement& bind(int i, double v) { return check(sqlite3_bind_double(m_stmt, i, v)); }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before step runs.
        return check(sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    // True while there is a row.
    bool step() {
        int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw ETillbox(std::string("tillbox state: ") + sqlite3_errmsg(m_db));
    }
    // A NULL column reads as 0 here and in real, and as an empty string in text.
    int integer(int c) const { return sqlite3_column_int(m_stmt, c); }
    double real(int c) const { return sqlite3_column_double(m_stmt, c); }
    std::string text(int c) const {
        // The text is fetched before its byte count, because the fetch may convert the value and
        // change its length.
        const unsigned char* t = sqlite3_column_text(m_stmt, c);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, c)))
                 : std::string();
    }

private:
    Statement& check(int rc) {
        if (rc != SQLITE_OK)
            throw ETillbox(std::string("tillbox state: ") + sqlite3_errmsg(m_db));
        return *this;
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

TTillboxStore::TTillboxStore(const std::filesystem::path& folder) {
    const std::string file = (folder / kFileName).string();
    if (sqlite3_open_v2(file.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and has to be closed.
        // The message is copied first because closing frees it.
        std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw ETillbox("cannot open " + file + ": " + reason);
    }
    // The destructor does not run when the constructor throws, so the connection is closed here.
    try {
        // Waits up to five seconds for another process's lock before a call fails as busy.
        sqlite3_busy_timeout(m_db, 5000);
        exec("create table if not exists persons ("
             " id integer primary key, name text not null, bulstat text not null, tax_number text, city text,"
             " address text, telephone text, comment text, manager text)");
        // An existing table is left as it is, so a column added here does not reach older files.
        // The unique invoice_id still admits many unpaid orders, because SQLite treats NULLs as
        // distinct.
        exec("create table if not exists orders ("
             " id integer primary key, document_id integer, tax_code integer, amount real, order_text text,"
             " document_text text, due_date real, year integer, person_id integer references persons(id),"
             " extra1 real, extra2 real, extra3 integer,"
             " state text not null default 'open' check (state in ('open','paid','annulled','deleted')),"
             " paid integer not null default 0, invoice_id integer unique, invoice_numbers text not null "
             "default '',"
             " invoice_date real not null default 0, vat real not null default 0, interest real not null "
             "default 0,"
             " reason text not null default '')");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

TTillboxStore::~TTillboxStore() {
    sqlite3_close(m_db);
}

void TTillboxStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before being freed.
        std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw ETillbox("tillbox state: " + reason);
    }
}

// A match on name and bulstat returns the lowest such id and leaves the stored address, telephone
// and other fields unchanged, even if p has newer ones.
int TTillboxStore::AddPerson(const Person& p) {
    Statement find(m_db, "select id from persons where name = ?1 and bulstat = ?2 order by id limit 1");
    find.bind(1, p.Name).bind(2, p.Bulstat);
    if (find.step())
        return find.integer(0);
    Statement insert(m_db,
                     "insert into persons (name, bulstat, tax_number, city, address, telephone, comment,"
                     " manager) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, p.Name).bind(2, p.Bulstat).bind(3, p.TaxNumber).bind(4, p.City).bind(5, p.Address);
    insert.bind(6, p.Telephone).bind(7, p.Comment).bind(8, p.ManagerName);
    insert.step();
    return static_cast<int>(sqlite3_last_insert_rowid(m_db));
}

bool TTillboxStore::PersonExists(int id) {
    Statement find(m_db, "select 1 from persons where id = ?1");
    find.bind(1, id);
    return find.step();
}

// The id, state, paid flag, invoice data and reason in o are ignored. The row gets a new id and
// the table's defaults, so it starts open and unpaid with a NULL invoice id.
int TTillboxStore::AddOrder(const Order& o) {
    Statement insert(m_db,
                     "insert into orders (document_id, tax_code, amount, order_text, document_text, due_date,"
                     " year, person_id, extra1, extra2, extra3) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                     " ?10, ?11)");
    insert.bind(1, o.DocumentId)
        .bind(2, o.TaxCode)
        .bind(3, o.Amount)
        .bind(4, o.OrderText)
        .bind(5, o.DocumentText);
    insert.bind(6, o.DueDate).bind(7, o.Year).bind(8, o.PersonId).bind(9, o.Extra1).bind(10, o.Extra2);
    insert.bind(11, o.Extra3);
    insert.step();
    return static_cast<int>(sqlite3_last_insert_rowid(m_db));
}

namespace {
// FindOrder reads these columns by position, so a change in their order has to be made there as
// well. An unpaid order's NULL invoice id comes out as 0.
constexpr const char* kOrderColumns =
    "select id, document_id, tax_code, amount, order_text, document_text, due_date, year, person_id, extra1,"
    " extra2, extra3, state, paid, coalesce(invoice_id, 0), invoice_numbers, invoice_date, vat, interest, "
    "reason"
    " from orders";
}

std::optional<Order> TTillboxStore::FindOrder(int id) {
    Statement find(m_db, (std::string(kOrderColumns) + " where id = ?1").c_str());
    find.bind(1, id);
    if (!find.step())
        return std::nullopt;
    Order o;
    o.Id = find.integer(0);
    o.DocumentId = find.integer(1);
    o.TaxCode = find.integer(2);
    o.Amount = find.real(3);
    o.OrderText = find.text(4);
    o.DocumentText = find.text(5);
    o.DueDate = find.real(6);
    o.Year = find.integer(7);
    o.PersonId = find.integer(8);
    o.Extra1 = find.real(9);
    o.Extra2 = find.real(10);
    o.Extra3 = find.integer(11);
    o.State = stateFromName(find.text(12));
    o.Paid = find.integer(13) != 0;
    o.InvoiceId = find.integer(14);
    o.InvoiceNumbers = find.text(15);
    o.InvoiceDate = find.real(16);
    o.Vat = find.real(17);
    o.Interest = find.real(18);
    o.Reason = find.text(19);
    return o;
}

std::vector<Order> TTillboxStore::Orders() {
    std::vector<int> ids;
    {
        // The ids are collected first, so this statement is finalised before FindOrder runs its
        // own query for each one. Deleted and annulled orders are included.
        Statement all(m_db, "select id from orders order by id");
        while (all.step())
            ids.push_back(all.integer(0));
    }
    std::vector<Order> orders;
    for (int id : ids)
        if (auto o = FindOrder(id))
            orders.push_back(*o);
    return orders;
}

// The SQL has to take the id as ?1 and the text as ?2, and carry the state condition itself. A
// missing id and a forbidden state both change 0 rows and give false.
bool TTillboxStore::changeState(const char* sql, int id, const std::string& text) {
    Statement update(m_db, sql);
    update.bind(1, id).bind(2, text);
    update.step();
    return sqlite3_changes(m_db) == 1;
}

bool TTillboxStore::ChangePrice(int id, double amount) {
    Statement update(m_db, "update orders set amount = ?2 where id = ?1 and state = 'open'");
    update.bind(1, id).bind(2, amount);
    update.step();
    return sqlite3_changes(m_db) == 1;
}

bool TTillboxStore::Delete(int id, const std::string& reason) {
    return changeState("update orders set state = 'deleted', reason = ?2 where id = ?1 and state = 'open'",
                       id, reason);
}

// The paid flag and the invoice fields are left alone, so an annulled invoice keeps its id and
// numbers. A second call returns false and keeps the first reason.
bool TTillboxStore::Annul(int id, const std::string& reason) {
    return changeState(
        "update orders set state = 'annulled', reason = ?2 where id = ?1 and state in ('open', 'paid')", id,
        reason);
}

bool TTillboxStore::Pay(int id, const std::string& invoiceNumbers, double invoiceDate, double vat,
                        double interest) {
    // Inside a caller's batch the batch holds the write lock already.
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    // Taking the write lock before the maximum is read keeps two processes from choosing the same
    // invoice id. Autocommit is off inside a batch, where a second begin would fail.
    if (own)
        exec("begin immediate");
    try {
        // With a highest id of 41 this gives 42, and the made number is "0000000042"; with no
        // invoices yet it gives 1.
        Statement next(m_db, "select coalesce(max(invoice_id), 0) + 1 from orders");
        next.step();
        const int invoiceId = next.integer(0);
        std::string numbers = invoiceNumbers;
        if (numbers.empty()) {
            char made[16];
            std::snprintf(made, sizeof made, "%010d", invoiceId);
            numbers = made;
        }
        Statement update(m_db,
                         "update orders set state = 'paid', paid = 1, invoice_id = ?2, invoice_numbers = ?3,"
                         " invoice_date = ?4, vat = ?5, interest = ?6 where id = ?1 and state = 'open'");
        update.bind(1, id)
            .bind(2, invoiceId)
            .bind(3, numbers)
            .bind(4, invoiceDate)
            .bind(5, vat)
            .bind(6, interest);
        update.step();
        // If the order was not open, nothing was written and the chosen id stays free for the next
        // payment.
        const bool changed = sqlite3_changes(m_db) == 1;
        if (own)
            exec("commit");
        return changed;
    } catch (...) {
        // A batch is left for its caller to end. The plain sqlite3_exec ignores a failed rollback,
        // so the first exception is the one that gets out.
        if (own)
            sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

// Takes the write lock at once, which Pay relies on inside a batch. Batches do not nest, and
// closing the store without Commit discards the changes.
void TTillboxStore::Begin() {
    exec("BEGIN IMMEDIATE");
}

void TTillboxStore::Commit() {
    exec("COMMIT");
}

} // namespace vendaria::tillbox
