/*
 * Builds a small in-memory result set together with the texts an export of it has to contain, and
 * parses exported files back into plain strings for comparison. The workbook, Word, XML and HTML
 * readers share one XML parser, the first two after taking a part out of the zip package, while
 * delimited text has its own character scanner. The readers trim nothing, so blanks that an export
 * left at the ends of a value show up as a difference.
 */
#include "ExportFixture.h"

#include "foundation/Cp1251.h"
#include "search/docx/DocxPackage.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

namespace vendaria::test {

ExportFixture::ExportFixture() {
    // The returned indexes address the columns in SetValue below; the titles and the expected rows
    // rely on them being 0 to 4 in this order.
    const int name = data.AddField("NAME", DataType::String, 100);
    const int amount = data.AddField("AMOUNT", DataType::Float);
    const int count = data.AddField("CNT", DataType::Integer);
    const int day = data.AddField("DAY", DataType::Date);
    const int note = data.AddField("NOTE", DataType::Memo);
    struct Row {
        const char* name;
        double amount;
        int count;
        Date day;
        const char* note; // nullptr: null
    };
    const Row rows[] = {
        {"ЕТ \"Иван Петров\"", 1234.5, 7, Date::fromYmd(2024, 2, 29), "обикновен текст"},
        {"  Фирма | с разделител  ", -0.25, 0, Date::fromYmd(1999, 12, 31), nullptr},
        {"\r\nред едно\r\nред две\n", 1e6, -3, Date::fromYmd(2000, 1, 1), "a\tb <&> \"c\""},
        {"\"в кавички\" отпред", 0, 42, Date::fromYmd(2023, 6, 15), "\xC2\xA0 нбсп \xC2\xA0"},
    };
    for (const Row& r : rows) {
        const int row = data.AppendRow();
        data.SetValue(row, name, Value(std::string(r.name)));
        data.SetValue(row, amount, Value(r.amount));
        data.SetValue(row, count, Value(r.count));
        data.SetValue(row, day, Value(r.day));
        // Skipping SetValue leaves the field null, which the expected rows show as an empty text.
        if (r.note)
            data.SetValue(row, note, Value::memo(r.note));
    }
    // An all-empty record as well.
    data.AppendRow();
    // The model is given a pointer to data. Since data is declared before model, it is also
    // destroyed after it.
    model.SetData(&data);
    model.SetColumnTitle(0, QStringLiteral("Име"));
    model.SetColumnTitle(1, QStringLiteral("Сума"));
    model.SetColumnTitle(2, QStringLiteral("Брой"));
    model.SetColumnTitle(3, QStringLiteral("Дата"));
    model.SetColumnTitle(4, QStringLiteral("Бележка"));
    captions = {"Име", "Сума", "Брой", "Дата", "Бележка"};
    // The rows differ from the input where a value is formatted or trimmed: 1e6 becomes 1000000
    // without an exponent, and the no-break spaces (bytes C2 A0) around the last note go like
    // ordinary blanks. Line breaks inside a text stay CRLF here.
    expected = {
        {"ЕТ \"Иван Петров\"", "1234.5", "7", "29.02.2024", "обикновен текст"},
        {"Фирма | с разделител", "-0.25", "0", "31.12.1999", ""},
        {"ред едно\r\nред две", "1000000", "-3", "01.01.2000", "a\tb <&> \"c\""},
        {"\"в кавички\" отпред", "0", "42", "15.06.2023", "нбсп"},
        {"", "", "", "", ""},
    };
}

// A workbook is a zip package just as a Word document is, so the same class opens both.
std::string ReadXlsxPart(const std::filesystem::path& file, const std::string& part) {
    return TDocxPackage::Open(file).ReadPart(part);
}

namespace {

// parse_ws_pcdata keeps text nodes made only of blanks, which the default drops. The default also
// turns a raw CRLF into one line feed, so a carriage return comes through only when written as a
// character reference.
pugi::xml_document parse(const std::string& xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw std::runtime_error(std::string("invalid XML: ") + result.description());
    return doc;
}

// Binary mode keeps CR and LF as stored. A file that cannot be opened gives an empty string: parse
// then throws, while ReadDelimited returns no rows.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "AD12" -> (11, 29)
std::pair<int, int> cellRef(const std::string& ref) {
    // The letters count in base 26 with A as 1: AD is 1 * 26 + 4 = 30, returned as 29. Upper-case
    // letters are assumed, and a reference without digits makes stoi throw.
    int column = 0;
    size_t i = 0;
    for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i)
        column = column * 26 + (ref[i] - 'A' + 1);
    return {std::stoi(ref.substr(i)) - 1, column - 1};
}

// The text of an element: its text nodes, with <br/> as a line feed.
void collectText(const pugi::xml_node& node, std::string& out, const char* textName, const char* breakName) {
    // With an empty textName (HTML) every text node counts; otherwise (Word) only the named
    // element does, and blanks between tags fall through to the recursion, which finds no children
    // and adds nothing.
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata && !*textName)
            out += child.value();
        else if (std::string(child.name()) == breakName)
            out += "\n";
        else if (*textName && std::string(child.name()) == textName)
            out += child.text().get();
        else if (std::string(child.name()) == "w:tab")
            out += "\t";
        else
            collectText(child, out, textName, breakName);
    }
}

} // namespace

std::map<std::pair<int, int>, std::string> ReadXlsxCells(const std::filesystem::path& file) {
    const TDocxPackage package = TDocxPackage::Open(file);
    std::vector<std::string> shared;
    // The part is optional, because cells can carry their text inline.
    if (package.HasPart("xl/sharedStrings.xml")) {
        pugi::xml_document strings = parse(package.ReadPart("xl/sharedStrings.xml"));
        // A string with mixed formatting is split into several runs, so all its t elements are
        // joined.
        for (pugi::xml_node si : strings.child("sst").children("si")) {
            std::string text;
            for (pugi::xpath_node t : si.select_nodes(".//t"))
                text += t.node().text().get();
            shared.push_back(text);
        }
    }
    std::map<std::pair<int, int>, std::string> cells;
    pugi::xml_document sheet = parse(package.ReadPart("xl/worksheets/sheet1.xml"));
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            const std::string type = c.attribute("t").value();
            std::string value;
            // For type "s" the v element holds an index into the shared strings, and at() throws
            // if it is out of range. Numbers and dates are returned as the raw text of v.
            if (type == "s")
                value = shared.at(static_cast<size_t>(c.child("v").text().as_int()));
            else if (type == "inlineStr")
                value = c.child("is").child("t").text().get();
            else if (c.child("v"))
                value = c.child("v").text().get();
            else
                continue; // a formatted empty cell
            cells[cellRef(c.attribute("r").value())] = value;
        }
    return cells;
}

// Scans the text after conversion to UTF-8, so the delimiter is compared in UTF-8 too. It must not
// be empty, or the scan would never advance.
Rows ReadDelimited(const std::filesystem::path& file, const std::string& delimiter) {
    const std::string text = cp1251::toUtf8(readFile(file));
    Rows rows;
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    bool lineHasContent = false;
    while (i < text.size()) {
        // A quote opens a quoted field only at the start of a field; later ones are plain text, as
        // in ЕТ "Иван Петров".
        if (text[i] == '"' && field.empty()) {
            ++i;
            while (i < text.size()) {
                // A doubled quote stands for one: """a"" b" is read as "a" b. This test must come
                // before the one for the closing quote.
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    break;
                } else {
                    field += text[i++];
                }
            }
            lineHasContent = true;
        } else if (text.compare(i, delimiter.size(), delimiter) == 0) {
            row.push_back(field);
            field.clear();
            i += delimiter.size();
            lineHasContent = true;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            // Only CRLF outside quotes ends a row. An empty line gives a row with one empty field.
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            i += 2;
            lineHasContent = false;
        } else {
            field += text[i++];
            lineHasContent = true;
        }
    }
    // Adds a last line that has no CRLF; a file that ends in CRLF gets no extra row.
    if (lineHasContent) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

Rows ReadXmlExport(const std::filesystem::path& file) {
    pugi::xml_document doc = parse(readFile(file));
    // The caption row exists even when no column element is found, so records start at index 1.
    Rows rows(1);
    for (pugi::xml_node column : doc.child("export").child("columns").children("column"))
        rows[0].push_back(column.text().get());
    for (pugi::xml_node record : doc.child("export").child("records").children("record")) {
        rows.emplace_back();
        for (pugi::xml_node cell : record.children("cell"))
            rows.back().push_back(cell.text().get());
    }
    return rows;
}

Rows ReadHtmlExport(const std::filesystem::path& file) {
    pugi::xml_document doc = parse(readFile(file));
    Rows rows;
    for (pugi::xpath_node tr : doc.select_nodes("//tr")) {
        rows.emplace_back();
        // Takes th and td alike. Blank text between cells would count as a cell too, since parse
        // keeps it.
        for (pugi::xml_node cell : tr.node().children()) {
            std::string text;
            collectText(cell, text, "", "br");
            rows.back().push_back(text);
        }
    }
    return rows;
}

Rows ReadDocxTable(const std::filesystem::path& file) {
    pugi::xml_document doc = parse(TDocxPackage::Open(file).ReadPart(TDocxPackage::kDocument));
    Rows rows;
    for (pugi::xpath_node tr : doc.select_nodes("//w:tbl/w:tr")) {
        rows.emplace_back();
        for (pugi::xml_node tc : tr.node().children("w:tc")) {
            std::string text;
            // Paragraphs of one cell run together; only w:br yields a line feed.
            collectText(tc, text, "w:t", "w:br");
            rows.back().push_back(text);
        }
    }
    return rows;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-export-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X characters in place, so pattern holds the
    // real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Access is restored first, because a folder made read-only could not be emptied. The error
    // codes keep the destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

} // namespace vendaria::test
