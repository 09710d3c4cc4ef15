#pragma once
// The one list of what holds a secret: system strings (by number), columns (always, or only
// in the rows whose key names a secret system string) and parameters named as passwords.
// The SQL debug window masks by it, and the record history and the system strings' history
// store a mask in place of the value. A secret is recognised by what it is, not only by the
// name of the parameter that happens to carry it.

#include <cstdint>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleParam;
class TSimpleParams;

namespace secrets {

// What is stored and shown in place of a secret (nothing in place of an empty value).
constexpr const char* kMask = "********";
std::string Masked(const std::string& value);

// The system strings whose text is a secret: 12, the FTP password.
const std::vector<std::int64_t>& SecretSystemStrings();
bool IsSecretSystemString(std::int64_t id);

// True when a parameter's name marks its value as a secret ("PASSWORD", "PWD", "_PASS", ...).
bool IsSecretName(const std::string& name);

// Whether the column of a table holds a secret in the row whose key is keyValue (the
// system strings' text is secret only in the rows of secret system strings). keyValue < 0:
// the row is not known, answered for any row that may be secret.
bool IsSecretColumn(const std::string& table, const std::string& column, std::int64_t keyValue = -1);
// The key column that decides IsSecretColumn for the table ("SYS_ID"), empty when none.
std::string SecretKeyColumn(const std::string& table);

// The parameters of a statement (value and key lists, second values included) whose values
// are secrets: by their names, or as the columns they write or compare in the statement's
// table with the key value found among the same parameters.
std::vector<const TSimpleParam*> SecretParams(const std::string& sql, const TSimpleParams* values,
                                              const TSimpleParams* keys);

// The table a statement writes or reads first ("insert into T", "update T", "delete from T",
// "select ... from T"), upper case; empty when none is found.
std::string StatementTable(const std::string& sql);

} // namespace secrets
} // namespace vendaria
