#include "search/docx/DocxPackage.h"

#include "search/docx/DocxTableWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <stdlib.h>

namespace vendaria {
namespace {

struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-docx-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DocxPackage, NewDocumentRoundTripsAndPartsAreReplaced) {
    TempFolder folder;
    const auto file = folder.path / "a.docx";
    TDocxPackage created = TDocxPackage::CreateDocument();
    created.ReplacePart("word/extra.xml", "<x>Кирилица</x>");
    created.Save(file);

    TDocxPackage opened = TDocxPackage::Open(file);
    EXPECT_EQ(opened.PartNames(), created.PartNames());
    EXPECT_EQ(opened.PartNames().front(), TDocxPackage::kContentTypes);
    EXPECT_EQ(opened.ReadPart("word/extra.xml"), "<x>Кирилица</x>");
    for (const std::string& name : opened.PartNames()) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(opened.ReadPart(name).c_str())) << name;
    }

    opened.ReplacePart("word/extra.xml", "<y/>");
    opened.RemovePart("word/styles.xml");
    opened.Save(file);
    const TDocxPackage again = TDocxPackage::Open(file);
    EXPECT_EQ(again.ReadPart("word/extra.xml"), "<y/>");
    EXPECT_FALSE(again.HasPart("word/styles.xml"));
    EXPECT_TRUE(again.HasPart(TDocxPackage::kDocument));
    EXPECT_THROW(again.ReadPart("word/styles.xml"), EDocx);
}

TEST(DocxPackage, FailuresThrowAndKeepTheOldFile) {
    TempFolder folder;
    const auto notZip = folder.path / "not.docx";
    std::ofstream(notZip) << "plain text";
    EXPECT_THROW(TDocxPackage::Open(notZip), EDocx);
    EXPECT_THROW(TDocxPackage::Open(folder.path / "absent.docx"), EDocx);
    EXPECT_THROW(TDocxPackage::CreateDocument().Save(folder.path / "no" / "such.docx"), EDocx);
    EXPECT_EQ(readBytes(notZip), "plain text");
}

// Each cell's text stays in its cell: line breaks become breaks, markup is escaped.
TEST(DocxTableWriter, CellsHoldTheirTextWhole) {
    TDocxTableWriter writer;
    writer.AddParagraph("Заглавие");
    writer.SetColumns({{"Име", false}, {"Сума", true}});
    writer.AddRow({"ред 1\r\nред 2|още", "12.50"});
    writer.AddRow({"<&>"});
    const std::string xml = writer.Package().ReadPart(TDocxPackage::kDocument);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const pugi::xpath_node_set rows = doc.select_nodes("//w:tbl/w:tr");
    ASSERT_EQ(rows.size(), 3u);
    for (const pugi::xpath_node& row : rows)
        EXPECT_EQ(row.node().select_nodes("w:tc").size(), 2u);
    const pugi::xml_node cell = rows[1].node().child("w:tc");
    EXPECT_EQ(cell.select_nodes(".//w:br").size(), 1u);
    EXPECT_STREQ(cell.select_nodes(".//w:t")[1].node().text().get(), "ред 2|още");
    EXPECT_STREQ(rows[2].node().select_node(".//w:t").node().text().get(), "<&>");
    EXPECT_EQ(doc.select_nodes("//w:tbl/w:tr/w:tc[2]/w:p/w:pPr/w:jc[@w:val='right']").size(), 3u);
}

} // namespace
} // namespace vendaria
