#pragma once
// TDocxTemplate: a Word template whose placeholders ("@" NAME "@", NAME of letters, digits and
// "_") are filled from a set of values. The template is read once: placeholders that the word
// processor split across runs are joined into the first run (keeping its formatting), and the
// parts are cut into fixed text and slots, so filling a copy only joins strings. TDocxBatch
// collects many filled copies of one template in one document.

#include "search/docx/DocxPackage.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vendaria {

// Values by placeholder name; the key is the name in upper case (PlaceholderKey).
class TPlaceholderValues {
public:
    static std::string Key(std::string_view name);

    // Sets the value unless the name already has one (the first value of a name counts, as
    // when a document is replaced name by name in order).
    void Add(std::string_view name, std::string value);
    // Sets or overwrites the value.
    void Set(std::string_view name, std::string value);
    const std::string* Find(std::string_view upperName) const;
    void Clear() { m_values.clear(); }
    size_t Size() const { return m_values.size(); }

private:
    std::unordered_map<std::string, std::string> m_values;
};

class TDocxTemplate {
public:
    // Reads a .docx package. A legacy binary document is converted first when a converter is
    // installed (LegacyDocument.h); otherwise EDocx says that it is not supported.
    static TDocxTemplate Open(const std::filesystem::path& path);
    static TDocxTemplate FromPackage(TDocxPackage package);

    // The placeholder names of the document body, upper-cased, each once, in order.
    std::vector<std::string> Placeholders() const;
    // The template with every known placeholder replaced, in the body, headers and footers.
    // Unknown placeholders stay as written. Line breaks in values become line breaks of the
    // same paragraph.
    TDocxPackage Fill(const TPlaceholderValues& values) const;
    const TDocxPackage& Package() const { return m_package; }

private:
    friend class TDocxBatch;
    struct Token {
        enum Kind { Text, Placeholder, Id, BookmarkName } kind;
        std::string text; // text; the placeholder as written; the id digits; the bookmark name
        std::string key;  // placeholder: its upper-cased name
        long long number = 0;
    };
    struct Part {
        std::string name;
        std::vector<Token> tokens;
    };

    static Part tokenize(std::string name, const std::string& xml, const std::string& prefix);
    static void appendFilled(std::string& out, const std::vector<Token>& tokens, size_t from, size_t to,
                             const TPlaceholderValues& values, long long idOffset, int copy);

    TDocxPackage m_package;
    Part m_document;            // word/document.xml
    size_t m_bodyBegin = 0;     // first token of the body content
    size_t m_bodyEnd = 0;       // first token after it (the section properties and the end)
    long long m_idStride = 1;   // above the highest bookmark or drawing id
    std::vector<Part> m_others; // headers and footers
    std::string m_prefix = "w"; // the prefix of the main namespace
};

// One document holding a filled copy of a template per Append, optionally each on a new page.
// Bookmark and drawing ids are renumbered per copy so they stay unique. Headers and footers
// with placeholders are filled per copy: with page breaks every copy is a section of its own
// with its own header and footer parts; without, they are filled from the first copy.
class TDocxBatch {
public:
    TDocxBatch(const TDocxTemplate& source, bool pageBreaks);
    void Append(const TPlaceholderValues& values);
    int Count() const { return m_count; }
    TDocxPackage Package() const;
    void Save(const std::filesystem::path& path) const;

private:
    // A header or footer part with placeholders and the relationship that names it.
    struct FilledPart {
        size_t part;            // index in the template's headers and footers
        std::string relationId; // its id in the document's relationships ("" when unreferenced)
        std::string relationType;
    };
    std::string sectionProperties(int copy) const;
    std::string copyPartName(size_t filled, int copy) const;

    const TDocxTemplate& m_template;
    bool m_pageBreaks;
    bool m_sections = false; // a section per copy
    int m_count = 0;
    std::string m_body;
    std::vector<FilledPart> m_filled;
    std::vector<size_t> m_copyEnds;                // where each copy's body ends in m_body
    std::vector<std::vector<std::string>> m_parts; // per copy, the filled parts of m_filled
};

// The text with its line breaks and tabs as run content of the main namespace prefix: each
// line escaped for XML, lines joined by a break (the caller is inside a text element).
void AppendRunText(std::string& out, std::string_view value, const std::string& prefix = "w");

} // namespace vendaria
