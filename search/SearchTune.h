#pragma once
// TSearchTune: the named column sets a user keeps per register (table SEARCHTUNE). A set's
// columns are stored as one text, each column name followed by ";".

#include <string>
#include <vector>

namespace vendaria {

struct TColumnSet {
    int number = 0;
    std::string title;
    std::string columns; // "A;B;"
};

class TSearchTune {
public:
    // The column text of a list of column names: each followed by ";".
    static std::string ColumnText(const std::vector<std::string>& names);
    // The column names of a column text, empty pieces skipped.
    static std::vector<std::string> ColumnNames(const std::string& text);

    static bool Exists(int registerCode, int userId, int number);
    // The register's sets of the user, ordered by title.
    static std::vector<TColumnSet> List(int registerCode, int userId);
    // Stores the set in its own transaction (rolled back when the write fails) and returns its
    // number: an unknown number (-1 for a new set) takes the highest number so far plus 1.
    static int Save(int registerCode, int userId, const std::string& columns, const std::string& title,
                    int number);
    static void Delete(int registerCode, int userId, int number);
};

} // namespace vendaria
