/*
 * Finds the schema scripts and turns them into statements that can be run one at a time, each with
 * the file and line it came from. The root folder leads to a dialect's folder, that to a sorted
 * list of structure or seed scripts, and the text of each goes through the splitter. The list of
 * expected tables is read from the same root. Nothing here touches a database.
 */
#include "schema/tool/SchemaScript.h"

#include "data/SimpleDatabase.h"
#include "foundation/Exception.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifndef VENDARIA_SOURCE_SCHEMA_DIR
#define VENDARIA_SOURCE_SCHEMA_DIR ""
#endif

namespace vendaria {

namespace {

// Also strips "\r", so lines from files with Windows line ends compare like others.
std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// True when the text holds nothing but blanks and "--" comment lines.
bool onlyComments(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (!t.empty() && t.rfind("--", 0) != 0)
            return false;
    }
    return true;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Exception("Файлът " + path.string() + " не може да бъде прочетен.");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

std::vector<SchemaStatement> SplitSchemaScript(std::string_view script, const std::string& fileName) {
    std::vector<SchemaStatement> out;
    std::string current;
    int currentLine = 0;
    int lineNo = 0;
    size_t pos = 0;
    // Equality is allowed so that the empty piece after a final newline, or an empty script, still
    // gets its pass; the loop then leaves through the break.
    while (pos <= script.size()) {
        size_t end = script.find('\n', pos);
        std::string_view line =
            script.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++lineNo;
        if (trim(line) == "/") {
            // A separator after nothing but comments yields no statement, so the server never gets
            // an empty one.
            if (!onlyComments(current))
                out.push_back({fileName, currentLine, trim(current)});
            current.clear();
            currentLine = 0;
        } else {
            if (currentLine == 0 && !trim(line).empty())
                currentLine = lineNo;
            current.append(line);
            current.push_back('\n');
        }
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    // Whatever is left has no separator; throwing keeps a final statement from being dropped
    // silently.
    if (!onlyComments(current))
        throw Exception(fileName + ":" + std::to_string(currentLine) + ": оператор без завършващ ред \"/\".");
    return out;
}

std::filesystem::path SchemaFolder(const std::filesystem::path& root, int dialect) {
    switch (dialect) {
    case dtFirebird:
        return root / "firebird";
    case dtPostgre:
        return root / "postgresql";
    default:
        throw Exception("Няма скриптове за този тип база данни.");
    }
}

std::vector<std::filesystem::path> SchemaScripts(const std::filesystem::path& folder, bool seed) {
    if (!std::filesystem::is_directory(folder))
        throw Exception("Папката със скриптове " + folder.string() + " не съществува.");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".sql")
            continue;
        // The file name alone decides, and in lower case only: "seed" anywhere in it marks a seed
        // script.
        bool isSeed = entry.path().filename().string().find("seed") != std::string::npos;
        if (isSeed == seed)
            files.push_back(entry.path());
    }
    // The order of running is the text order of the names, so "10-a.sql" comes before "2-b.sql";
    // numbered prefixes need equal width.
    std::sort(files.begin(), files.end());
    return files;
}

std::filesystem::path DefaultSchemaRoot() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("VENDARIA_SCHEMA_DIR"); env && *env)
        return env;
    std::error_code ec;
    // On Linux this link names the running program: /usr/bin/tool leads to
    // /usr/share/vendaria/schema. The error code form keeps a failed read from throwing, so the
    // last choice still applies.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "vendaria" / "schema";
        if (std::filesystem::is_directory(installed))
            return installed;
    }
    return VENDARIA_SOURCE_SCHEMA_DIR;
}

// "T: A B" gives table T with columns A and B. Blank lines, "#" lines and lines without a colon
// are skipped; an unreadable file throws.
std::vector<ExpectedTable> LoadExpectedTables(const std::filesystem::path& root) {
    std::istringstream in(readFile(root / "expected-tables.txt"));
    std::vector<ExpectedTable> tables;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        auto colon = t.find(':');
        if (colon == std::string::npos)
            continue;
        ExpectedTable table{trim(t.substr(0, colon)), {}};
        std::istringstream cols(t.substr(colon + 1));
        std::string col;
        while (cols >> col)
            table.columns.push_back(col);
        tables.push_back(std::move(table));
    }
    return tables;
}

} // namespace vendaria
