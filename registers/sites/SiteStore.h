#pragma once
// TSiteStore: reading and writing one trade site (a row of OBJECTS) and the statements that
// look sites up: the similar-sites check of the site frame and the register's search. Every
// typed value reaches the statements as a bound parameter. Qt-free; runs on the shared
// connection and joins the caller's transaction.

#include "search/Criteria.h"

#include <optional>
#include <string>
#include <string_view>

namespace vendaria {

// The stored content of a site. Code-list keys are -1 when none is chosen.
struct TSiteRecord {
    std::string Name;
    int Kind = -1;     // OBJTYPE_NOM
    int City = -1;     // CITY_KL
    int Region = -1;   // OBL_KL
    int District = -1; // JK_KL
    int Street = -1;   // UL_KL
    std::string StreetNumber;
    std::string Block;
    int Deputy = 0; // FIRMS, 0 for none
    std::optional<double> Area;
    std::string Comment;
    int Zone = -1; // ZONES
    std::string CadastralNumber;
};

// What identifies a site when looking for similar ones (texts as typed).
struct TSimilarSiteCriteria {
    int Kind = -1;
    int Street = -1;
    int District = -1;
    int City = -1;
    std::string StreetNumber;
    std::string Block;
    std::string Name;
};

// The register's search criteria: texts as typed with their match modes, and chosen keys
// (-1 for none).
struct TSiteSearchCriteria {
    struct Text {
        std::string value;
        TSrcCond mode = scStarting;
    };
    Text Name, StreetNumber, Owner, OwnerNumber, Manager, ManagerNumber;
    int Kind = -1;
    int City = -1;
    int Street = -1;
};

// A whole statement with the values of its parameters.
struct TSiteStatement {
    std::string sql;
    TCondition params; // only its parameters are used
};

class TSiteStore {
public:
    // The site with this key; raises ESimpleDatabase "Error ReadData object not found <key>"
    // when there is no such row.
    static TSiteRecord Read(int key);
    // Inserts the site under a new key from O_ID_GEN when key is 0 or less, otherwise updates
    // the row with that key. Texts are written trimmed. Returns the site's key.
    static int Write(const TSiteRecord& site, int key);
    // The area typed in the frame: commas count as full stops and blanks are ignored; no
    // value when the text is not a number.
    static std::optional<double> ParseArea(std::string_view text);

    // The sites that look like the given one: same type and street (when chosen), district
    // and town (when chosen), the same number and block and a name containing the given one
    // (compared as clear texts, when not empty). Columns: O_ID, OT_TEXT, CK_TEXT, UL_TEXT,
    // O_ULNOM, O_BLOCK, MANAGER_NAME, O_NAME.
    static TSiteStatement SimilarStatement(const TSimilarSiteCriteria& criteria, int dialect);
    // The register's search: every column of the site, its code-list texts, its first owner
    // (by owner key) and its manager's name and number as F_NAME1 and F_BULSTAT1.
    static TSiteStatement SearchStatement(const TSiteSearchCriteria& criteria, int dialect);
};

} // namespace vendaria
