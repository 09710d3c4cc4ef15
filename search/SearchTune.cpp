/*
 * Keeps a user's column sets as SEARCHTUNE rows, read and written through the shared manager. A
 * row is identified by register, user and number: Exists, Save and Delete bind these three through
 * keyParams, while List filters on the first two. Writes run in a transaction, and Save calls
 * Exists inside it to choose between adding a row and updating one. ColumnText and ColumnNames
 * convert between a list of names and the stored text without touching the database.
 */
#include "search/SearchTune.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"

namespace vendaria {

namespace {

TSimpleManager& manager() {
    return RequireSharedManager();
}

// The set's three key columns, as the key of an update or delete (key) or as values.
void keyParams(TSimpleTable& table, int registerCode, int userId, int number, bool key) {
    table.TableParam("SEARCHTUNE_REG", key).SetAsInteger(registerCode);
    table.TableParam("SEARCHTUNE_USER", key).SetAsInteger(userId);
    table.TableParam("SEARCHTUNE_NUM", key).SetAsInteger(number);
}

} // namespace

std::string TSearchTune::ColumnText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + ";";
    return text;
}

std::vector<std::string> TSearchTune::ColumnNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last piece may lack its ";": find then gives npos and min takes the end of the text.
        // "A; B ;;C" is cut into "A", " B ", "" and "C" and gives A, B and C.
        const std::size_t end = std::min(text.find(';', start), text.size());
        std::string name = text.substr(start, end - start);
        const auto b = name.find_first_not_of(" \t\r\n");
        if (b != std::string::npos)
            names.push_back(name.substr(b, name.find_last_not_of(" \t\r\n") - b + 1));
        start = end + 1;
    }
    return names;
}

bool TSearchTune::Exists(int registerCode, int userId, int number) {
    TSimpleTable& table = manager().NewTable("SEARCHTUNE");
    TSimpleRelease release(table);
    keyParams(table, registerCode, userId, number, true);
    table.Open();
    return !table.Eof();
}

std::vector<TColumnSet> TSearchTune::List(int registerCode, int userId) {
    std::vector<TColumnSet> sets;
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("REG").SetAsInteger(registerCode);
    q.Params().ParamByName("USR").SetAsInteger(userId);
    q.Execute("select SEARCHTUNE_NUM, SEARCHTUNE_TITLE, SEARCHTUNE_BLOB from SEARCHTUNE "
              "where (SEARCHTUNE_REG = :REG) and (SEARCHTUNE_USER = :USR) order by SEARCHTUNE_TITLE",
              true);
    for (; !q.Eof(); q.Next())
        sets.push_back(
            {static_cast<int>(q.Fields(0).AsInteger()), q.Fields(1).AsString(), q.Fields(2).AsString()});
    return sets;
}

int TSearchTune::Save(int registerCode, int userId, const std::string& columns, const std::string& title,
                      int number) {
    // number is captured by reference, so a number chosen inside the transaction is the one
    // returned.
    RunInTransaction(manager().Database(), [&] {
        const bool exists = Exists(registerCode, userId, number);
        if (!exists) {
            TSimpleQuery& q = manager().NewQuery();
            TSimpleRelease release(q);
            q.Params().ParamByName("SEARCHTUNE_REG").SetAsInteger(registerCode);
            q.Params().ParamByName("SEARCHTUNE_USER").SetAsInteger(userId);
            q.Execute("select max(SEARCHTUNE_NUM) GEN_CURRENT from SEARCHTUNE \r\n"
                      "where (SEARCHTUNE_REG=:SEARCHTUNE_REG) and (SEARCHTUNE_USER=:SEARCHTUNE_USER)",
                      true);
            // max over no rows still gives one row, holding null, so IsNull is what detects the
            // user's first set, which becomes number 1. With 1, 2 and 5 stored the next is 6; gaps
            // are not filled.
            number = (q.Eof() || q.Fields(0).IsNull() ? 0 : static_cast<int>(q.Fields(0).AsInteger())) + 1;
        }
        TSimpleTable& table = manager().NewTable("SEARCHTUNE");
        TSimpleRelease release(table);
        // For an existing set the three columns select the row and its title and columns are
        // replaced; otherwise they are written as values of a new row.
        keyParams(table, registerCode, userId, number, exists);
        table.TableParam("SEARCHTUNE_TITLE").SetAsString(title);
        table.TableParam("SEARCHTUNE_BLOB").SetBlobText(columns);
        table.Post();
    });
    return number;
}

void TSearchTune::Delete(int registerCode, int userId, int number) {
    RunInTransaction(manager().Database(), [&] {
        TSimpleTable& table = manager().NewTable("SEARCHTUNE");
        TSimpleRelease release(table);
        keyParams(table, registerCode, userId, number, true);
        table.Delete();
    });
}

} // namespace vendaria
