#pragma once
// Backing up and restoring a Vendaria database with the server's own tools: gbak for Firebird,
// pg_dump and pg_restore for PostgreSQL. Beside the backup goes the number of rows of every
// table ("FILE.counts"); a restore is done only when the restored database passes the schema
// check and holds the same numbers.

#include "schema/tool/SchemaAdmin.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vendaria {

using RowCounts = std::map<std::string, long long>;

// The rows of every expected table of the database.
RowCounts CountRows(TSimpleDatabase& db, const std::filesystem::path& schemaRoot);

class DatabaseBackup {
public:
    explicit DatabaseBackup(SchemaAdmin& admin, std::filesystem::path schemaRoot);

    // Writes the backup file (an existing one is an error unless replace) and its counts.
    RowCounts Backup(const std::filesystem::path& file, bool replace);
    // Restores the file into the target database (an existing one is an error unless
    // replace), then checks it: the problems found, empty when the restore is sound.
    std::vector<std::string> Restore(const std::filesystem::path& file, bool replace);

    static std::filesystem::path CountsFile(const std::filesystem::path& backup);

private:
    SchemaAdmin& m_admin;
    std::filesystem::path m_root;
};

} // namespace vendaria
