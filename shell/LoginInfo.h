#pragma once
// The login record: who the user is and where the program's database is, filled once by the
// login at start-up and read for the rest of the run.

#include <string>
#include <vector>

namespace vendaria {

struct TRDatabase {
    std::string HostName;
    int Port = 0;
    std::string Database;
    std::string Dialect; // "firebird", "postgre" or "oracle"
    std::string Extra;   // the user-management back end's fourth text (not used further)
    std::string Unused;
    std::string UserName;
    std::string Password;
    std::string Extra1, Extra2; // copied from the older back end's record (not used further)
    bool IsPostgre = false;
    bool IsFirebird = false;
};

struct TRUserInfo {
    int UserId = 0;
    std::string LoginName;
    std::string FullName;
    std::string Extra1, Extra2;
};

// One application the user may use, from the older back end's list.
struct TRApplicationEntry {
    std::string ModuleName;
    std::string DatabaseUser;
    std::string DatabasePassword;
};

struct TRLoginInfo {
    std::string ProgramFolder; // with a final separator
    bool LoggedIn = false;
    bool UserManagementBackEnd = false; // true: the newer back end; false: the older one
    std::string ApplicationCode = "AVENDARIA";
    TRDatabase Database;
    TRDatabase SecondDatabase;
    TRUserInfo User;
    std::vector<TRApplicationEntry> Applications; // older back end only
};

// The program-wide login record.
TRLoginInfo& LoginInfo();

// The access level of a database user name: its fifth character as a digit, 9 when the name
// has four characters or fewer or that character is not a digit. Lower is stronger.
int AccessLevelFromUserName(const std::string& userName);

// The program-wide access level, computed once at start-up (9 until then).
int AccessLevel();
void SetAccessLevel(int level);

} // namespace vendaria
