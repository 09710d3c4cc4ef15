/*
 * Keeps four name-keyed lists of data objects over one owned database, plus a single program-wide
 * manager that the shared connection lives in. A lookup by name returns the existing object or
 * creates one, which joins its list and stays there until it is released or the manager goes. The
 * New methods draw an unused random name and go through the same path. OpenSharedConnection must
 * run before code that calls RequireSharedManager. References handed out are non-owning and end
 * with Release or ReleaseSharedManager.
 */
#include "data/SimpleManager.h"

#include "data/SimpleExceptions.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>

namespace vendaria {

namespace {

std::string upperAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Keys are stored in upper case, so "orders" and "ORDERS" reach the same object.
template <typename T>
T* findIn(const std::map<std::string, std::unique_ptr<T>>& list, const std::string& name) {
    auto it = list.find(upperAscii(name));
    return it == list.end() ? nullptr : it->second.get();
}

// Passed as a plain int to GenerateName, whose declaration does not know this enum.
enum ListKind { lkQuery, lkTable, lkProc, lkMemData };

} // namespace

// The engine is seeded once and shared by all callers, so both draws happen under the lock and
// formatting happens outside it.
std::string NewGuidText() {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t a, b;
    {
        std::lock_guard lock(mutex);
        a = engine();
        b = engine();
    }
    // The text takes 38 characters plus the terminating zero. The first number fills the first
    // three groups (32, 16 and 16 bits), the second the last two (16 and 48 bits).
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

TSimpleManager::TSimpleManager(int dialect) : TSimpleManager(std::make_unique<TSimpleDatabase>(dialect)) {}

// Takes ownership. The pointer must not be null, because Database() dereferences it unchecked.
TSimpleManager::TSimpleManager(std::unique_ptr<TSimpleDatabase> database) : m_database(std::move(database)) {}

TSimpleManager::~TSimpleManager() {
    // Statement objects go before the database they run on.
    m_procs.clear();
    m_tables.clear();
    m_queries.clear();
    m_memData.clear();
}

TSimpleTable* TSimpleManager::FindTable(const std::string& name) const {
    return findIn(m_tables, name);
}
TSimpleProc* TSimpleManager::FindProc(const std::string& name) const {
    return findIn(m_procs, name);
}
TSimpleQuery* TSimpleManager::FindQuery(const std::string& name) const {
    return findIn(m_queries, name);
}
TSimpleMemData* TSimpleManager::FindMemData(const std::string& name) const {
    return findIn(m_memData, name);
}

// The caller must set m_name first, since it becomes the key, and must have checked that the name
// is free. The reference is taken before the move empties the pointer; it stays valid as the map
// grows, because the object itself never moves.
template <typename T>
T& TSimpleManager::adopt(std::map<std::string, std::unique_ptr<T>>& list, std::unique_ptr<T> object) {
    object->m_manager = this;
    ++m_created;
    T& ref = *object;
    list.emplace(object->m_name, std::move(object));
    return ref;
}

TSimpleQuery& TSimpleManager::Query(const std::string& name) {
    if (TSimpleQuery* q = FindQuery(name))
        return *q;
    auto q = std::make_unique<TSimpleQuery>(m_database.get());
    q->m_name = upperAscii(name);
    // The hook is copied at creation, so a later SetQueryHook on the manager does not reach this
    // object.
    q->SetQueryHook(m_hook);
    return adopt(m_queries, std::move(q));
}

TSimpleTable& TSimpleManager::Table(const std::string& name) {
    if (TSimpleTable* t = FindTable(name))
        return *t;
    auto t = std::make_unique<TSimpleTable>(m_database.get(), name);
    t->m_name = upperAscii(name);
    t->SetQueryHook(m_hook);
    return adopt(m_tables, std::move(t));
}

TSimpleProc& TSimpleManager::Proc(const std::string& name) {
    if (TSimpleProc* p = FindProc(name))
        return *p;
    auto p = std::make_unique<TSimpleProc>(m_database.get(), name);
    p->m_name = upperAscii(name);
    p->SetQueryHook(m_hook);
    return adopt(m_procs, std::move(p));
}

TSimpleMemData& TSimpleManager::MemData(const std::string& name) {
    if (TSimpleMemData* m = FindMemData(name))
        return *m;
    // Follows the steps of adopt, but the key comes from Name() and no statement hook is given.
    auto m = std::make_unique<TSimpleMemData>(name);
    m->m_manager = this;
    ++m_created;
    TSimpleMemData& ref = *m;
    m_memData.emplace(m->Name(), std::move(m));
    return ref;
}

// Loops until a name is usable. From "{12345678-ABCD-EF01-..." positions 1 to 18 give
// "A12345678ABCDEF01": the leading letter keeps the name from starting with a digit, and the
// dashes are dropped.
std::string TSimpleManager::GenerateName(int list) const {
    for (;;) {
        std::string guid = m_guid ? m_guid() : NewGuidText();
        std::string name = "A";
        for (size_t i = 1; i < guid.size() && i < 19; ++i)
            if (std::isalnum(static_cast<unsigned char>(guid[i])))
                name += guid[i];
        // A source that yields no letters or digits leaves just "A", which is rejected, and
        // another text is drawn.
        bool valid = name.size() > 1 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
                         return std::isalnum(c) || c == '_';
                     });
        if (!valid)
            continue;
        bool taken = false;
        // A name has to be free only within its own list; a query and a table may share one.
        switch (list) {
        case lkQuery:
            taken = FindQuery(name) != nullptr;
            break;
        case lkTable:
            taken = FindTable(name) != nullptr;
            break;
        case lkProc:
            taken = FindProc(name) != nullptr;
            break;
        default:
            taken = FindMemData(name) != nullptr;
            break;
        }
        if (!taken)
            return name;
    }
}

TSimpleQuery& TSimpleManager::NewQuery() {
    return Query(GenerateName(lkQuery));
}

TSimpleTable& TSimpleManager::NewTable(const std::string& tableName) {
    // The object is listed under the generated name while SetTableName gives it the real table, so
    // several objects can work on one table at once.
    TSimpleTable& t = Table(GenerateName(lkTable));
    t.SetTableName(tableName);
    return t;
}

TSimpleProc& TSimpleManager::NewProc(const std::string& procName) {
    TSimpleProc& p = Proc(GenerateName(lkProc));
    p.SetProcName(procName);
    return p;
}

TSimpleMemData& TSimpleManager::NewMemData() {
    return MemData(GenerateName(lkMemData));
}

// Runs before either pointer is dereferenced. For a query, table or procedure, sourceOpen means
// found and active; for an in-memory set, being found is enough.
void TSimpleManager::copyCheck(const std::string& name, TSimpleMemData* destination, bool sourceOpen) const {
    if (!destination)
        throw ESimpleManager("Невалидна дестинация за " + name);
    if (!sourceOpen)
        throw ESimpleManager("Невалидна източник за " + name);
}

void TSimpleManager::CopyMemDataToMemData(const std::string& name, TSimpleMemData* destination) {
    TSimpleMemData* source = FindMemData(name);
    copyCheck(name, destination, source != nullptr);
    destination->AppendFrom(*source);
}

void TSimpleManager::CopyQueryToMemData(const std::string& name, TSimpleMemData* destination) {
    TSimpleQuery* source = FindQuery(name);
    copyCheck(name, destination, source && source->Active());
    destination->LoadFrom(*source);
}

void TSimpleManager::CopyTableToMemData(const std::string& name, TSimpleMemData* destination) {
    TSimpleTable* source = FindTable(name);
    copyCheck(name, destination, source && source->Active());
    destination->LoadFrom(*source);
}

void TSimpleManager::CopyProcToMemData(const std::string& name, TSimpleMemData* destination) {
    TSimpleProc* source = FindProc(name);
    copyCheck(name, destination, source && source->Active());
    destination->LoadFrom(*source);
}

bool TSimpleManager::CloseConnection(bool force) {
    if (!force && (!m_procs.empty() || !m_tables.empty() || !m_queries.empty() ||
                   m_database->InTransaction() || m_database->TransactionDepth() > 0))
        return false;
    // Results are closed before the connection they came from. The objects stay in their lists, so
    // references held elsewhere remain valid.
    for (auto& [name, q] : m_queries)
        q->Close();
    for (auto& [name, t] : m_tables)
        t->Close();
    for (auto& [name, p] : m_procs)
        p->Close();
    m_database->Close();
    return true;
}

int TSimpleManager::LiveObjects() const {
    return static_cast<int>(m_procs.size() + m_tables.size() + m_queries.size() + m_memData.size());
}

int TSimpleManager::OpenResults() const {
    int open = 0;
    for (const auto& [name, query] : m_queries)
        open += query->Active() ? 1 : 0;
    return open;
}

// Searches by address, not by name, in queries, then tables, then procedures, stopping at the
// first match. A pointer found in none of them is ignored.
void TSimpleManager::Release(TSimpleQuery* object) {
    if (!object)
        return;
    auto drop = [&](auto& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->second.get() == object) {
                // Erasing invalidates the iterator, so the loop must end here.
                list.erase(it);
                return true;
            }
        return false;
    };
    if (!drop(m_queries) && !drop(m_tables))
        drop(m_procs);
}

void TSimpleManager::Release(TSimpleMemData* object) {
    if (!object)
        return;
    for (auto it = m_memData.begin(); it != m_memData.end(); ++it)
        if (it->second.get() == object) {
            m_memData.erase(it);
            return;
        }
}

// --- The shared connection ---

namespace {
std::unique_ptr<TSimpleManager>& sharedManagerSlot() {
    static std::unique_ptr<TSimpleManager> manager;
    return manager;
}
std::atomic<bool> g_inLibrary{false};
std::mutex g_hookMutex;
StatementHook& sqlDebugHook() {
    static StatementHook hook;
    return hook;
}

// " debug\r\n" becomes "DEBUG"; text of blanks alone becomes empty, as substr would throw on a
// missing start.
std::string trimUpper(std::string s) {
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    return upperAscii(s);
}
} // namespace

TSimpleManager* SharedManager() {
    return sharedManagerSlot().get();
}

// Checks that the manager exists, not that its connection is open.
TSimpleManager& RequireSharedManager() {
    TSimpleManager* m = sharedManagerSlot().get();
    if (!m)
        throw ESimpleDatabase("Няма връзка с базата данни.");
    return *m;
}
void ReleaseSharedManager() {
    sharedManagerSlot().reset();
}

// Has to be called before OpenSharedConnection, which reads the switch word at its start.
void SetRunningInLibrary(bool inLibrary) {
    g_inLibrary = inLibrary;
}
std::string DebugSwitchWord() {
    return g_inLibrary ? "DLLDEBUG" : "DEBUG";
}

void SetSqlDebugHook(StatementHook hook) {
    std::lock_guard lock(g_hookMutex);
    sqlDebugHook() = std::move(hook);
}

void OpenSharedConnection(const std::string& host, int port, const std::string& database,
                          const std::string& dialectName, const std::string& userName,
                          const std::string& password, const std::vector<std::string>& arguments) {
    std::string switchWord = DebugSwitchWord();
    auto& manager = sharedManagerSlot();
    // An existing manager is reused with its dialect; dialectName counts only when a new one is
    // made.
    if (!manager)
        manager = std::make_unique<TSimpleManager>(DialectFromName(dialectName));
    TSimpleDatabase& db = manager->Database();
    db.SetUserName(userName);
    db.SetPassword(password);
    db.SetDatabase(database);
    db.SetHostName(host);
    db.SetPort(port);
    // Debug mode and the hook are looked up for each statement, so changing either later also
    // affects objects that already exist.
    manager->SetQueryHook([](const std::string& sql, TSimpleParams* values, TSimpleParams* keys) {
        if (!TSimpleDatabase::Debug())
            return sql;
        StatementHook hook;
        {
            std::lock_guard lock(g_hookMutex);
            // Copied under the lock and called after it is freed, so a hook may itself call
            // SetSqlDebugHook without deadlock.
            hook = sqlDebugHook();
        }
        return hook ? hook(sql, values, keys) : sql;
    });
    if (!db.Connect(false))
        throw ESimpleDatabase("Failed to establish new connection to the db.\r\n" + db.LastError());
    // Only a whole argument matches: "debug" does, "-debug" does not. Debug mode is never switched
    // off here.
    for (const auto& arg : arguments)
        if (trimUpper(arg) == switchWord)
            TSimpleDatabase::SetDebug(true);
}

// The caller owns the result; no manager lists it.
std::unique_ptr<TSimpleDatabase> OpenSecondConnection() {
    TSimpleManager* manager = SharedManager();
    if (!manager)
        throw ESimpleDatabase(
            "Failed to establish new connection to the db.\r\nНяма обща връзка с базата данни.");
    auto second = std::make_unique<TSimpleDatabase>(manager->Database().Dialect());
    try {
        second->AssignFrom(manager->Database());
    } catch (const std::exception& e) {
        // Rethrown as ESimpleDatabase, so both ways of failing reach the caller with the same type
        // and opening text.
        throw ESimpleDatabase(std::string("Failed to establish new connection to the db.\r\n") + e.what());
    }
    if (!second->Connect(false))
        throw ESimpleDatabase("Failed to establish new connection to the db.\r\n" + second->LastError());
    return second;
}

} // namespace vendaria
