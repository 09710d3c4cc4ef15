#pragma once
// TSimpleManager: owns the shared TSimpleDatabase and hands out query, table, procedure and
// in-memory data set objects by name. Users obtain an object, use it and Release() it in the
// same operation; objects obtained by a fixed name stay until the manager is released.
// Also the program-wide set-up of the shared connection.

#include "data/SimpleDatabase.h"
#include "data/SimpleMemData.h"
#include "data/SimpleProc.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleManager {
public:
    explicit TSimpleManager(int dialect);
    explicit TSimpleManager(std::unique_ptr<TSimpleDatabase> database);
    virtual ~TSimpleManager();
    TSimpleManager(const TSimpleManager&) = delete;
    TSimpleManager& operator=(const TSimpleManager&) = delete;

    TSimpleDatabase& Database() const { return *m_database; }

    virtual TSimpleTable* FindTable(const std::string& name) const;
    virtual TSimpleProc* FindProc(const std::string& name) const;
    virtual TSimpleQuery* FindQuery(const std::string& name) const;
    virtual TSimpleMemData* FindMemData(const std::string& name) const;
    virtual TSimpleQuery& Query(const std::string& name);
    virtual TSimpleTable& Table(const std::string& name);
    virtual TSimpleProc& Proc(const std::string& name);
    virtual TSimpleMemData& MemData(const std::string& name);
    bool QueryExists(const std::string& name) const { return FindQuery(name) != nullptr; }
    bool TableExists(const std::string& name) const { return FindTable(name) != nullptr; }
    bool ProcExists(const std::string& name) const { return FindProc(name) != nullptr; }
    bool MemDataExists(const std::string& name) const { return FindMemData(name) != nullptr; }
    virtual TSimpleQuery& NewQuery();
    virtual TSimpleTable& NewTable(const std::string& tableName);
    virtual TSimpleProc& NewProc(const std::string& procName);
    virtual TSimpleMemData& NewMemData();

    // Copies the named source's rows into the destination (see TSimpleMemData::LoadFrom).
    void CopyMemDataToMemData(const std::string& name, TSimpleMemData* destination);
    void CopyQueryToMemData(const std::string& name, TSimpleMemData* destination);
    void CopyTableToMemData(const std::string& name, TSimpleMemData* destination);
    void CopyProcToMemData(const std::string& name, TSimpleMemData* destination);

    // Without force refuses (false) while any query, table or procedure object exists or a
    // transaction is active or counted; otherwise closes the shared connection.
    virtual bool CloseConnection(bool force = false);

    // Takes the object out of its list and frees it; nothing for nullptr.
    void Release(TSimpleQuery* object);
    void Release(TSimpleMemData* object);

    // The statement hook given to every query object created from now on.
    void SetQueryHook(StatementHook hook) { m_hook = std::move(hook); }
    int ObjectsCreated() const { return m_created; }
    int LiveObjects() const;
    // Query objects holding an open result (a select not yet closed).
    int OpenResults() const;

    // The source of generated names: the text form of a new GUID by default; tests replace
    // it to check that names never collide.
    using GuidSource = std::function<std::string()>;
    void SetGuidSource(GuidSource source) { m_guid = std::move(source); }
    std::string GenerateName(int list) const;

private:
    template <typename T>
    T& adopt(std::map<std::string, std::unique_ptr<T>>& list, std::unique_ptr<T> object);
    void copyCheck(const std::string& name, TSimpleMemData* destination, bool sourceOpen) const;

    std::unique_ptr<TSimpleDatabase> m_database;
    std::map<std::string, std::unique_ptr<TSimpleProc>> m_procs;
    std::map<std::string, std::unique_ptr<TSimpleTable>> m_tables;
    std::map<std::string, std::unique_ptr<TSimpleQuery>> m_queries;
    std::map<std::string, std::unique_ptr<TSimpleMemData>> m_memData;
    int m_created = 0;
    StatementHook m_hook;
    GuidSource m_guid;
};

// The text form of a new random GUID: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string NewGuidText();

// --- The shared connection ---

// The program-wide manager (nullptr before OpenSharedConnection and after ReleaseSharedManager).
TSimpleManager* SharedManager();
// The same, raising ESimpleDatabase when there is no shared connection.
TSimpleManager& RequireSharedManager();

// Gives a query, table or procedure object back to its manager when the scope ends, however
// the work in between ends:  TSimpleRelease release(t);
class TSimpleRelease {
public:
    // Release: the object goes back to the manager; Close: a named object the manager keeps
    // (Query("name")) only has its result closed.
    enum class End { Release, Close };
    explicit TSimpleRelease(TSimpleQuery& object, End end = End::Release) : m_object(&object), m_end(end) {}
    ~TSimpleRelease() {
        if (m_end == End::Release)
            m_object->Release();
        else
            m_object->Close();
    }
    TSimpleRelease(const TSimpleRelease&) = delete;
    TSimpleRelease& operator=(const TSimpleRelease&) = delete;

private:
    TSimpleQuery* m_object;
    End m_end;
};
void ReleaseSharedManager();

// Creates the program-wide manager when missing, sets the connection data, installs the SQL
// debug hook, connects (raising "Failed to establish new connection to the db.\r\n" + the
// driver's message on failure) and switches debug mode on when one of the arguments is the
// debug switch word.
void OpenSharedConnection(const std::string& host, int port, const std::string& database,
                          const std::string& dialectName, const std::string& userName,
                          const std::string& password, const std::vector<std::string>& arguments = {});
// A new, independent, connected database with the shared one's settings.
std::unique_ptr<TSimpleDatabase> OpenSecondConnection();

// The debug switch word: "DLLDEBUG" inside the synchronisation library, "DEBUG" in the program.
void SetRunningInLibrary(bool inLibrary);
std::string DebugSwitchWord();

// The SQL debug window's entry point; called for every statement while debug mode is on.
void SetSqlDebugHook(StatementHook hook);

} // namespace vendaria
