#pragma once
// TDocumentStore: the one way a document register writes its documents. Saving (a new
// document or a change), terminating and restoring, deleting and undeleting each run as one
// unit of work with the access check, the number from the type's counter, the history
// snapshot and the action-log entry; the caller learns the outcome only after the commit, so
// a form shows nothing the database did not get. Qt-free, so every operation is testable
// without a window.

#include "data/Value.h"
#include "documents/store/DocumentDescription.h"
#include "foundation/Exception.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vendaria {

class TSimpleManager;

// A refusal of the store for the document's state (deleted, terminated, paid); its message
// is the register's text, shown as it is.
VENDARIA_EXCEPTION(EDocumentRefused, Exception);

using TColumnValues = std::vector<std::pair<std::string, Value>>;

struct TDocumentWrite {
    int key = 0;          // 0: a new document
    std::string number;   // trimmed; empty: the next number of the type's counter (when it has one)
    std::string typeText; // the type's trimmed text (a new text joins the type list)
    TColumnValues values; // the register's own columns
    // Runs first inside the transaction with the history group: writes what the document
    // refers to (its site) and adds those columns. Throwing stops the save.
    std::function<void(int group, TColumnValues& values)> prepare;
    // Runs inside the transaction once the document's row, its log entry and its history are
    // written (its key and the history group given): writes the rows that belong to the document (a notice's
    // characteristics, a taxi permit's drivers, a temporary permit's signs). Throwing rolls the whole save
    // back.
    std::function<void(int key, int group)> written;
    // The action-log text, once the number is known.
    std::function<std::string(const std::string& number)> logText;
    // The history type of the snapshot; 0: added or changed.
    int historyType = 0;
    // Whether an empty number takes the next number of the type's counter.
    bool numberFromCounter = true;
};

// The outcome of a committed operation. Warnings: what did not work although the document
// was written (an action-log entry); the window shows them after the success.
struct TDocumentResult {
    int key = 0;
    std::string number;
    int typeKey = 0;
    int group = 0;
    std::vector<std::string> warnings;
};

// The stored state a life change depends on.
struct TDocumentState {
    bool found = false;
    bool erased = false;
    bool terminated = false;
    bool rejected = false;
    Value breakDate;
    std::string breakReason;
};

class TDocumentStore {
public:
    // On the given manager; the shared one when none is given.
    explicit TDocumentStore(TDocumentDescription kind, TSimpleManager* manager = nullptr);

    const TDocumentDescription& Kind() const { return m_kind; }

    // Adds or changes a document. Raises EPrivilege, EDocumentRefused (a deleted or
    // terminated document), or the database's error after the rollback.
    TDocumentResult Save(const TDocumentWrite& write);
    // The life changes; each raises EPrivilege, EDocumentRefused or the database's error.
    TDocumentResult Terminate(int key, const Date& day, const std::string& reason, const std::string& logText,
                              const std::string& order = {});
    TDocumentResult Restore(int key, const std::string& logText);
    TDocumentResult Erase(int key, const std::string& logText);
    TDocumentResult Unerase(int key, const std::string& logText);

    TDocumentState State(int key);
    // Whether a fee request or payment refers to the document.
    bool HasPayments(int key);
    // Whether a live document of another register refers to it (TDocumentDescription::linkedFrom).
    bool IsLinked(int key);

private:
    TSimpleManager& manager() const;
    // Refuses a change of a refused document unless the user may reopen it.
    void refuseRejected(const TDocumentState& state) const;
    TDocumentResult lifeChange(int key, int level, int action, const std::string& logText,
                               const std::function<void(const TDocumentState&)>& refuse,
                               const TColumnValues& values);
    void update(int key, const TColumnValues& values);
    void log(int key, int group, const std::string& text, int action);
    void run(TDocumentResult& result, const std::function<void()>& work);

    TDocumentDescription m_kind;
    TSimpleManager* m_manager;
};

} // namespace vendaria
