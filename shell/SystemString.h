#pragma once
// The system strings: numbered settings kept in table system_strings, each change recorded
// in system_strings_hist. Everything runs on the shared connection.

#include "data/Value.h"

#include <string>

namespace vendaria {

class SystemString {
public:
    // The ids the program knows by name.
    enum Id : int {
        Version = 0,
        CashDeskLink = 3,
        LicencePeriod = 4,
        FtpHost = 10,
        FtpUser = 11,
        FtpPassword = 12,
        FtpPort = 13,
        DefaultValues = 50,
    };

    // The text of the setting; empty when there is no row.
    static std::string GetString(int id);
    // Stores the text: insert or update plus a history row, in one transaction. A text equal
    // to the stored one (exactly; a change of letter case is a change) writes nothing. The
    // FTP password is recorded in the history only as a mask.
    static void SetString(int id, const std::string& text);
    static std::string GetStringDef(int id, const std::string& def);
    static bool GetBoolDef(int id, bool def);
    static void SetBool(int id, bool value);
    static std::int64_t GetIntDef(int id, std::int64_t def);
    static void SetInt(int id, std::int64_t value);
    static double GetFloatDef(int id, double def);
    static void SetFloat(int id, double value);
    static Date GetDateDef(int id, Date def);
    static void SetDate(int id, Date value);

    // What the history keeps of a value (secrets masked).
    static std::string HistoryText(int id, const std::string& text);

private:
    // The stored text, or false when the row is missing or the value is null.
    static bool read(int id, std::string& text);
};

// The program calls the system strings through this name.
using SysString = SystemString;

} // namespace vendaria
