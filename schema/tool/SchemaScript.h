#pragma once
// The database scripts of schema/firebird and schema/postgresql: finding them and cutting
// them into statements. A statement ends with a line that holds only "/", so bodies of
// procedures and triggers may contain ";".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

struct SchemaStatement {
    std::string file; // script file name
    int line = 0;     // first line of the statement in the file
    std::string text;
};

// Cuts a script into its statements; text after the last "/" that is not only blank lines
// or comments is an error (a forgotten separator).
std::vector<SchemaStatement> SplitSchemaScript(std::string_view script, const std::string& fileName);

// The folder of a dialect's scripts ("firebird" or "postgresql") under the schema root.
std::filesystem::path SchemaFolder(const std::filesystem::path& root, int dialect);
// The script files of a folder in name order; seed scripts (names containing "seed") only,
// or every other one.
std::vector<std::filesystem::path> SchemaScripts(const std::filesystem::path& folder, bool seed);

// Where the scripts are: $VENDARIA_SCHEMA_DIR, else the folder beside the program
// (../share/vendaria/schema), else the source tree the program was built from.
std::filesystem::path DefaultSchemaRoot();

// The tables and columns every database must have, as listed in expected-tables.txt
// ("TABLE: COL1 COL2 ..." per line, upper case).
struct ExpectedTable {
    std::string name;
    std::vector<std::string> columns;
};
std::vector<ExpectedTable> LoadExpectedTables(const std::filesystem::path& root);

} // namespace vendaria
