// Filling Word templates: placeholders split across runs, in other letter case, unknown ones,
// values with line breaks and markup characters; many copies in one document; legacy binary
// documents; and the result opened by an office suite (converted to PDF, its text read back).

#include "search/docx/DocxTemplate.h"

#include "search/docx/LegacyDocument.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <stdlib.h>

namespace vendaria {
namespace {

// Removes the folder at the end of the scope, also when a check or an exception leaves the test
// early.
struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-template-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// The head ends inside the open body and the tail closes it, so what is put between them must be
// complete paragraphs. The wp prefix is declared for the drawing in the batch test.
const char* const kHead =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"><w:body>)";
const char* const kTail = R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>)";

// A template whose body is the given XML.
TDocxTemplate templateOf(const std::string& body) {
    // CreateDocument supplies the remaining parts of a valid package, so a test has to write only
    // the main one.
    TDocxPackage package = TDocxPackage::CreateDocument();
    package.ReplacePart(TDocxPackage::kDocument, kHead + body + kTail);
    return TDocxTemplate::FromPackage(std::move(package));
}

pugi::xml_document parsed(const TDocxPackage& package) {
    pugi::xml_document doc;
    const std::string& xml = package.ReadPart(TDocxPackage::kDocument);
    // The search starts at position 1, past a declaration at the very beginning, so any hit is a
    // second one. Joining copies or saving a part again could leave one in the middle.
    EXPECT_EQ(xml.find("<?xml", 1), std::string::npos) << "one declaration only";
    // By default pugixml drops text made only of blanks. This option keeps it where it is the sole
    // content of an element, as in a run holding a single space.
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        << xml;
    return doc;
}

// The paragraphs' texts, a line break written as "|".
std::vector<std::string> paragraphs(const pugi::xml_document& doc) {
    std::vector<std::string> texts;
    for (const pugi::xpath_node& p : doc.select_nodes("//w:p")) {
        pugi::xpath_node_set nodes = p.node().select_nodes(".//w:t | .//w:br");
        // An XPath union gives no promise about order. Without sorting, breaks could come before
        // the text they follow.
        nodes.sort();
        std::string text;
        for (const pugi::xpath_node& n : nodes)
            text += std::string(n.node().name()) == "w:br" ? std::string("|") : n.node().text().get();
        texts.push_back(text);
    }
    return texts;
}

TEST(DocxTemplate, FillsPlaceholdersAsWrittenByWordProcessors) {
    struct Case {
        const char* what;
        std::string body;
        std::string expected; // the paragraph's text after filling
    };
    // The e-mail case shows why an @ cannot simply be paired with the next one: "@b.bg @" is no
    // placeholder, and its second @ must remain free to open @L_NO@. The order of the cases
    // matters, as the formatting check below takes number 2.
    const std::vector<Case> cases = {
        {"whole in one run", "<w:p><w:r><w:t>№ @L_NO@.</w:t></w:r></w:p>", "№ РТ-42."},
        {"other letter case", "<w:p><w:r><w:t>@dealer_Name@</w:t></w:r></w:p>", "Алфа <ООД> & \"син\""},
        {"split across three runs with a proofing mark between",
         "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>№ @L_</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
         "<w:r><w:t>N</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">O@ "
         "край</w:t></w:r></w:p>",
         "№ РТ-42 край"},
        {"split right after the first @", "<w:p><w:r><w:t>@</w:t></w:r><w:r><w:t>L_NO@</w:t></w:r></w:p>",
         "РТ-42"},
        {"unknown name stays", "<w:p><w:r><w:t>@NO_SUCH@ и @L_NO@</w:t></w:r></w:p>", "@NO_SUCH@ и РТ-42"},
        {"an e-mail address before a placeholder", "<w:p><w:r><w:t>a@b.bg @L_NO@</w:t></w:r></w:p>",
         "a@b.bg РТ-42"},
        {"CR LF becomes a line break of the same paragraph", "<w:p><w:r><w:t>@ADDRESS@</w:t></w:r></w:p>",
         "ул. Първа 1|гр. Русе"},
        {"a value naming a placeholder is not filled again", "<w:p><w:r><w:t>@TRAP@</w:t></w:r></w:p>",
         "@L_NO@"},
        {"empty value", "<w:p><w:r><w:t>[@EMPTY@]</w:t></w:r></w:p>", "[]"},
    };
    // Names are given in upper case while the templates write dealer_Name, so matching ignores
    // case. The dealer's name holds characters that XML must escape, and the value of TRAP looks
    // like a placeholder, which would show up if filled text were scanned again.
    TPlaceholderValues values;
    values.Add("L_NO", "РТ-42");
    values.Add("DEALER_NAME", "Алфа <ООД> & \"син\"");
    values.Add("ADDRESS", "ул. Първа 1\r\nгр. Русе");
    values.Add("TRAP", "@L_NO@");
    values.Add("EMPTY", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDocxPackage filled = templateOf(c.body).Fill(values);
        const pugi::xml_document doc = parsed(filled);
        // Comparing the whole list also proves that there is still one paragraph. A line break
        // turned into a new paragraph would give two entries.
        EXPECT_EQ(paragraphs(doc), std::vector<std::string>{c.expected});
    }

    // The joined placeholder keeps the formatting of the run it starts in.
    const pugi::xml_document doc = parsed(templateOf(cases[2].body).Fill(values));
    // The runs "№ @L_", "N" and "O@ край" form one placeholder. The value goes into the first run,
    // which is bold.
    const pugi::xml_node bold = doc.select_node("//w:r[w:rPr/w:b]").node();
    EXPECT_EQ(std::string(bold.child("w:t").text().get()), "№ РТ-42");
    // The last run loses only "O@" and keeps its italics and its leading blank, without which the
    // two words would stick together.
    EXPECT_EQ(std::string(doc.select_node("//w:r[w:rPr/w:i]/w:t").node().text().get()), " край");
}

TEST(DocxTemplate, FillsHeadersAndListsBodyPlaceholders) {
    TDocxPackage package = TDocxPackage::CreateDocument();
    package.ReplacePart(TDocxPackage::kDocument,
                        std::string(kHead) + "<w:p><w:r><w:t>@A@ @b@ @A@</w:t></w:r></w:p>" + kTail);
    package.ReplacePart("word/header1.xml",
                        R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                        R"(<w:p><w:r><w:t>@US</w:t></w:r><w:r><w:t>ER@</w:t></w:r></w:p></w:hdr>)");
    const TDocxTemplate t = TDocxTemplate::FromPackage(package);
    // The list comes from the body alone, in upper case and without repeats: "@A@ @b@ @A@" gives A
    // and B. USER stands only in the header and is not listed, yet it is filled below.
    EXPECT_EQ(t.Placeholders(), (std::vector<std::string>{"A", "B"}));
    TPlaceholderValues values;
    values.Add("USER", "Иван");
    const TDocxPackage filled = t.Fill(values);
    // The header's placeholder was split as "@US" and "ER@". The angle brackets in the search
    // prove that the value fills the text element alone, with no rest of the name beside it.
    EXPECT_NE(filled.ReadPart("word/header1.xml").find(">Иван<"), std::string::npos);
}

// The body carries a bookmark with id 3 and a drawing with id 7. Copied as they are, three copies
// would repeat both, while a document needs them unique.
TEST(DocxTemplate, BatchKeepsOneSectionAndUniqueIds) {
    const std::string body = R"(<w:p><w:bookmarkStart w:id="3" w:name="start"/><w:r><w:t>@N@</w:t></w:r>)"
                             R"(<w:bookmarkEnd w:id="3"/></w:p><w:p><w:r><w:drawing><wp:inline>)"
                             R"(<wp:docPr id="7" name="Картина"/></wp:inline></w:drawing></w:r></w:p>)";
    const TDocxTemplate t = templateOf(body);
    for (const bool breaks : {true, false}) {
        SCOPED_TRACE(breaks ? "with page breaks" : "without");
        TDocxBatch batch(t, breaks);
        for (const char* n : {"първи", "втори", "трети"}) {
            TPlaceholderValues values;
            // The template writes @N@, so this name also depends on matching without regard to
            // case.
            values.Add("n", n);
            batch.Append(values);
        }
        const pugi::xml_document doc = parsed(batch.Package());
        EXPECT_EQ(doc.select_nodes("//w:sectPr").size(), 1u);
        EXPECT_EQ(std::string(doc.select_node("//w:body").node().last_child().name()), "w:sectPr");
        // Breaks stand between copies and not after the last one: three copies need two, and a
        // third would add an empty page.
        EXPECT_EQ(doc.select_nodes("//w:br[@w:type='page']").size(), breaks ? 2u : 0u);
        std::vector<std::string> texts;
        // The paragraph with the drawing has no text and is skipped here too.
        for (const std::string& p : paragraphs(doc))
            if (!p.empty() && p != "|") // the page breaks' paragraphs
                texts.push_back(p);
        EXPECT_EQ(texts, (std::vector<std::string>{"първи", "втори", "трети"}));
        // Sets drop repeats, so a size of three proves that the three copies have different
        // values.
        std::set<std::string> bookmarkIds, bookmarkNames, drawingIds;
        for (const auto& n : doc.select_nodes("//w:bookmarkStart")) {
            bookmarkIds.insert(n.node().attribute("w:id").value());
            bookmarkNames.insert(n.node().attribute("w:name").value());
        }
        for (const auto& n : doc.select_nodes("//wp:docPr"))
            drawingIds.insert(n.node().attribute("id").value());
        EXPECT_EQ(bookmarkIds.size(), 3u);
        EXPECT_EQ(bookmarkNames.size(), 3u);
        EXPECT_EQ(drawingIds.size(), 3u);
        // Every bookmark end matches a start.
        for (const auto& n : doc.select_nodes("//w:bookmarkEnd"))
            EXPECT_TRUE(bookmarkIds.count(n.node().attribute("w:id").value()));
    }
}

// A template whose header says which copy it heads, referenced from the body's section.
TDocxTemplate templateWithHeader() {
    // A header takes effect only when three places agree: the part itself, a relationship that
    // gives it the id rId9, and a content type for its name. The section in the body then refers
    // to that id.
    TDocxPackage package = TDocxPackage::CreateDocument();
    package.ReplacePart(
        TDocxPackage::kDocument,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>)"
        R"(<w:p><w:r><w:t>Тяло @N@</w:t></w:r></w:p>)"
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rId9"/><w:pgSz w:w="11906" w:h="16838"/>)"
        R"(</w:sectPr></w:body></w:document>)");
    package.ReplacePart("word/header1.xml",
                        R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                        R"(<w:p><w:r><w:t>Глава @N@</w:t></w:r></w:p></w:hdr>)");
    std::string rels = package.ReadPart("word/_rels/document.xml.rels");
    // Inserting before the last closing tag makes the entry the final child and leaves the
    // existing relationships as they are.
    rels.insert(rels.rfind("</Relationships>"),
                R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                R"(relationships/header" Target="header1.xml"/>)");
    package.ReplacePart("word/_rels/document.xml.rels", rels);
    std::string types = package.ReadPart(TDocxPackage::kContentTypes);
    // Names in the content types start with a slash, counted from the root of the package. The
    // relationship's target above is relative to the word folder.
    types.insert(types.rfind("</Types>"),
                 R"(<Override PartName="/word/header1.xml" ContentType="application/)"
                 R"(vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)");
    package.ReplacePart(TDocxPackage::kContentTypes, types);
    return TDocxTemplate::FromPackage(std::move(package));
}

// A header belongs to a section, so copies can differ in their headers only when each has a
// section of its own. Without page breaks there is one section, and the values of the first copy
// decide its header.
TEST(DocxTemplate, BatchFillsHeadersPerCopy) {
    const TDocxTemplate t = templateWithHeader();
    for (const bool breaks : {true, false}) {
        SCOPED_TRACE(breaks ? "with page breaks" : "without");
        TDocxBatch batch(t, breaks);
        for (const char* n : {"първи", "втори", "трети"}) {
            TPlaceholderValues values;
            values.Add("n", n);
            batch.Append(values);
        }
        const TDocxPackage package = batch.Package();
        const pugi::xml_document doc = parsed(package);
        // The template's own header part is filled for the first copy and not left behind with its
        // placeholder.
        EXPECT_EQ(package.ReadPart("word/header1.xml").find("@N@"), std::string::npos);
        EXPECT_NE(package.ReadPart("word/header1.xml").find("Глава първи"), std::string::npos);
        if (!breaks) {
            // One flow of copies under the first copy's header.
            EXPECT_EQ(doc.select_nodes("//w:sectPr").size(), 1u);
            EXPECT_FALSE(package.HasPart("word/header1-2.xml"));
            continue;
        }
        // A section per copy, each naming its own header part.
        const pugi::xpath_node_set sections = doc.select_nodes("//w:sectPr");
        // Fatal, because the loop below uses the section's index for the expected ids and names,
        // which hold three entries each.
        ASSERT_EQ(sections.size(), 3u);
        // The last copy uses the section that closes the body. The format keeps earlier sections
        // inside the paragraph that ends them.
        EXPECT_EQ(std::string(doc.select_node("//w:body").node().last_child().name()), "w:sectPr");
        EXPECT_EQ(doc.select_nodes("//w:br[@w:type='page']").size(), 0u) << "the sections break the pages";
        const std::string rels = package.ReadPart("word/_rels/document.xml.rels");
        const std::string types = package.ReadPart(TDocxPackage::kContentTypes);
        // The first copy keeps the id and part name of the template. Later ones append their
        // number, so the second has rId9c2 and header1-2.xml.
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"rId9", "word/header1.xml"}, {"rId9c2", "word/header1-2.xml"}, {"rId9c3", "word/header1-3.xml"}};
        const char* const names[] = {"първи", "втори", "трети"};
        for (size_t i = 0; i < sections.size(); ++i) {
            const auto& [id, part] = expected[i];
            EXPECT_EQ(std::string(sections[i].node().child("w:headerReference").attribute("r:id").value()),
                      id);
            // The closing quote belongs to the search, otherwise rId9 would also be found inside
            // rId9c2.
            EXPECT_NE(rels.find("Id=\"" + id + "\""), std::string::npos) << rels;
            EXPECT_NE(types.find("\"/" + part + "\""), std::string::npos) << types;
            EXPECT_NE(package.ReadPart(part).find(std::string("Глава ") + names[i]), std::string::npos);
        }
    }
}

TEST(DocxTemplate, RefusesWhatIsNotAWordPackage) {
    TempFolder folder;
    const auto text = folder.path / "note.docx";
    std::ofstream(text) << "просто текст";
    EXPECT_THROW(TDocxTemplate::Open(text), EDocx);
    // Here the package itself is sound and only the XML of its main part is left open. The error
    // must come when the template is made, before anything is filled.
    TDocxPackage broken = TDocxPackage::CreateDocument();
    broken.ReplacePart(TDocxPackage::kDocument, "<w:document><w:body>");
    EXPECT_THROW(TDocxTemplate::FromPackage(broken), EDocx);
}

// The text of a PDF (pdftotext), or nothing when the tool is missing.
std::string pdfText(const std::filesystem::path& pdf) {
    // The dash sends the text to standard output, where the pipe reads it. The quotes keep a path
    // with blanks in one piece.
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    // popen starts a shell, so it succeeds even when the tool is missing, and the output is then
    // simply empty. The deleter closes the pipe on every way out and is not called for a null
    // pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (!pipe)
        return text;
    std::array<char, 4096> buffer;
    size_t n;
    // fread does not end the buffer with a zero and may fill it only partly, so the count decides
    // how much is appended.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        text.append(buffer.data(), n);
    return text;
}

TEST(DocxTemplate, OfficeSuiteOpensTheFilledDocumentAndLegacyTemplatesAreConverted) {
    // These checks need a program outside the build. Skipping also leaves the test at once, so
    // nothing below runs without a converter.
    if (FindDocumentConverter().empty())
        GTEST_SKIP() << "no office suite installed";
    TempFolder folder;
    const auto docx = folder.path / "filled.docx";
    // The placeholder is split between a plain and a bold run, so the suite also has to accept a
    // document whose runs were joined.
    const TDocxTemplate t =
        templateOf("<w:p><w:r><w:t>Номер: @L_</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>NO@</w:t></w:r></w:p>"
                   "<w:p><w:r><w:t>Търговец: @dealer_name@</w:t></w:r></w:p>"
                   "<w:p><w:r><w:t>@ADDRESS@</w:t></w:r></w:p>");
    TPlaceholderValues values;
    values.Add("L_NO", "РТ-42");
    values.Add("DEALER_NAME", "Алфа <ООД> & син");
    values.Add("ADDRESS", "ул. Първа 1\r\nгр. Русе");
    t.Fill(values).Save(docx);

    const auto pdf = ConvertDocument(docx, "pdf");
    const std::string text = pdfText(pdf);
    // The result lies two folders deep in a directory of its own, outside the test's folder, so it
    // is removed separately. The text has been read by then.
    std::filesystem::remove_all(pdf.parent_path().parent_path());
    EXPECT_NE(text.find("Номер: РТ-42"), std::string::npos) << text;
    EXPECT_NE(text.find("Търговец: Алфа <ООД> & син"), std::string::npos) << text;
    // The break within the paragraph must come out as one new line, with no empty line between the
    // two parts.
    EXPECT_NE(text.find("ул. Първа 1\nгр. Русе"), std::string::npos) << text; // two lines

    // A legacy binary template: recognised, converted and filled like any other.
    const auto doc = ConvertDocument(docx.parent_path() / "filled.docx", "doc");
    EXPECT_TRUE(IsLegacyDocument(doc));
    EXPECT_FALSE(IsLegacyDocument(docx));
    TDocxTemplate legacy = TDocxTemplate::Open(doc);
    // The file goes before the package is read, which works only because Open keeps the converted
    // content in memory.
    std::filesystem::remove_all(doc.parent_path().parent_path());
    EXPECT_NE(legacy.Package().ReadPart(TDocxPackage::kDocument).find("РТ-42"), std::string::npos);
}

TEST(DocxTemplate, OfficeSuiteShowsEachCopysHeader) {
    if (FindDocumentConverter().empty())
        GTEST_SKIP() << "no office suite installed";
    TempFolder folder;
    const auto docx = folder.path / "batch.docx";
    const TDocxTemplate t = templateWithHeader();
    // Page breaks are requested because they give each copy its own section, and with it its own
    // header.
    TDocxBatch batch(t, true);
    for (const char* n : {"първи", "втори"}) {
        TPlaceholderValues values;
        values.Add("n", n);
        batch.Append(values);
    }
    batch.Save(docx);
    const auto pdf = ConvertDocument(docx, "pdf");
    const std::string text = pdfText(pdf);
    std::filesystem::remove_all(pdf.parent_path().parent_path());
    const size_t first = text.find("Глава първи"), second = text.find("Глава втори");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // pdftotext writes a form feed at the end of each page. One between the two headers, first <
    // page < second, proves that they stand on different pages.
    const size_t page = text.find('\f', first);
    EXPECT_TRUE(page != std::string::npos && page < second) << "each header on its own page:\n" << text;
}

} // namespace
} // namespace vendaria
