#pragma once
// A small result set with the texts that break naive exports (Cyrillic, the delimiter, line
// breaks, quotes, blanks at the ends, empty values, numbers and dates), and readers that take
// each exported format apart again into rows of cell texts.

#include "controls/MemDataModel.h"
#include "data/SimpleMemData.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vendaria::test {

using Rows = std::vector<std::vector<std::string>>;

struct ExportFixture {
    ExportFixture();
    TSimpleMemData data;
    TMemDataModel model;
    // The captions and the values as the export must write them (trimmed).
    std::vector<std::string> captions;
    Rows expected;
};

// Cells of the first worksheet by (row, column), both 0-based.
std::map<std::pair<int, int>, std::string> ReadXlsxCells(const std::filesystem::path& file);
std::string ReadXlsxPart(const std::filesystem::path& file, const std::string& part);
// Rows of a delimited CP1251 text file (quoted fields may hold the delimiter and line breaks).
Rows ReadDelimited(const std::filesystem::path& file, const std::string& delimiter);
// <column> captions first, then every <record>'s cells.
Rows ReadXmlExport(const std::filesystem::path& file);
// <th> row first, then every <tr> of the body; <br/> read as a line feed.
Rows ReadHtmlExport(const std::filesystem::path& file);
// The rows of the document's table; breaks read as line feeds.
Rows ReadDocxTable(const std::filesystem::path& file);

// A fresh empty folder, removed with the object.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::filesystem::path path;
};

} // namespace vendaria::test
