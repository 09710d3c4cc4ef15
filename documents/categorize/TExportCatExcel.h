#pragma once
// TExportCatExcel: every saved categorization handed to an outside program as a workbook, while
// system string 27 is on. One row per owner of the site (the categorization, its holder and
// manager, the site, its deputy and owners), every value as text, no title row. The workbook is
// .xlsx; where the outside program reads only the old spreadsheet format (the machine's setting
// "CategorizeWorkbookFormat" = "xls"), the office suite's converter makes the old format from it.
// The program (system string 28, an absolute path set by an administrator) is started with the
// file as its one argument, without a shell, and is not waited for.

#include <filesystem>
#include <string>

namespace vendaria {

struct TCatExportResult {
    std::filesystem::path workbook; // the file written; empty when none was
    std::string warning;            // why the export failed (empty: it did not)
};

class TExportCatExcel {
public:
    // Runs the export for a saved categorization when the setting is on; failures come back
    // as the warning, never as an exception (the categorization stays saved).
    static TCatExportResult ExportAfterSave(int key);
    // The workbook of a categorization (the old format when asked); raises on failure.
    static std::filesystem::path WriteWorkbook(int key, bool legacyFormat);
    // Starts the program with the file; raises "Cannot execute <program> file!!!" when the
    // program is not an absolute path to an existing file or does not start.
    static void RunProgram(const std::string& program, const std::filesystem::path& file);
};

} // namespace vendaria
