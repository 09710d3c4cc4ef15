/*
 * Saves packages into a temporary folder, opens them again and compares their parts, so each round
 * trip passes through a real file. Damaged, absent and oversized files must end in EDocx, and for
 * the limits the words of the message tell which one was hit. The table writer is checked without
 * a file, by querying the XML it produces. The tests share no state, and each folder is removed
 * when its test ends.
 */
#include "search/docx/DocxPackage.h"

#include "search/docx/DocxTableWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <stdlib.h>

namespace vendaria {
namespace {

// The destructor also runs when an ASSERT leaves the test early. Keep one object per folder, since
// a copy would remove the same path a second time.
struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-docx-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Binary mode keeps the bytes and their offsets exact, which the patching of a zip header below
// depends on.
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
    // The order of the parts survives too, with the content types in front.
    EXPECT_EQ(opened.PartNames(), created.PartNames());
    EXPECT_EQ(opened.PartNames().front(), TDocxPackage::kContentTypes);
    EXPECT_EQ(opened.ReadPart("word/extra.xml"), "<x>Кирилица</x>");
    for (const std::string& name : opened.PartNames()) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(opened.ReadPart(name).c_str())) << name;
    }

    opened.ReplacePart("word/extra.xml", "<y/>");
    opened.RemovePart("word/styles.xml");
    // The package is saved over the file it was read from. The part left untouched must survive
    // this as well as the replaced one.
    opened.Save(file);
    const TDocxPackage again = TDocxPackage::Open(file);
    EXPECT_EQ(again.ReadPart("word/extra.xml"), "<y/>");
    EXPECT_FALSE(again.HasPart("word/styles.xml"));
    EXPECT_TRUE(again.HasPart(TDocxPackage::kDocument));
    // An absent part throws instead of reading as empty, so callers ask HasPart first when a part
    // is optional.
    EXPECT_THROW(again.ReadPart("word/styles.xml"), EDocx);
}

TEST(DocxPackage, FailuresThrowAndKeepTheOldFile) {
    TempFolder folder;
    const auto notZip = folder.path / "not.docx";
    // The unnamed stream closes at the end of this statement, so the text is on disk before Open
    // reads it.
    std::ofstream(notZip) << "plain text";
    EXPECT_THROW(TDocxPackage::Open(notZip), EDocx);
    EXPECT_THROW(TDocxPackage::Open(folder.path / "absent.docx"), EDocx);
    // Save does not create missing folders.
    EXPECT_THROW(TDocxPackage::CreateDocument().Save(folder.path / "no" / "such.docx"), EDocx);
    EXPECT_EQ(readBytes(notZip), "plain text");
}

// A template is refused with a message, not read whole, when it unpacks beyond the limit,
// when its directory claims a huge part, or when it has too many parts.
TEST(DocxPackage, OversizedTemplatesAreRefused) {
    TempFolder folder;
    // Checking only for EDocx would not be enough, because a package damaged in another way throws
    // it too. The words show that the intended limit refused it.
    const auto expectRefused = [](const std::filesystem::path& file, const std::string& words) {
        try {
            TDocxPackage::Open(file);
            ADD_FAILURE() << file << " was read";
        } catch (const EDocx& e) {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
        }
    };

    const auto bomb = folder.path / "bomb.docx";
    TDocxPackage big = TDocxPackage::CreateDocument();
    // This part alone is one byte over the limit, whatever the other parts add.
    big.ReplacePart("word/media/zeros.bin", std::string(TDocxPackage::kMaxUncompressedBytes + 1, '\0'));
    big.Save(bomb);
    expectRefused(bomb, "твърде голям");

    // A small part whose central directory entry claims almost 4 GB.
    const auto lying = folder.path / "lying.docx";
    TDocxPackage small = TDocxPackage::CreateDocument();
    small.Save(lying);
    std::string bytes = readBytes(lying);
    // These four bytes start each entry of a zip's central directory. The first match is the entry
    // of the first part.
    const std::string central("PK\x01\x02", 4);
    const size_t at = bytes.find(central);
    ASSERT_NE(at, std::string::npos);
    // The unpacked size stands 24 bytes into the entry, lowest byte first. F0 FF FF FF reads as
    // 4294967280, just below the all-ones value that zip reserves for sizes kept elsewhere.
    for (int i = 0; i < 4; ++i)
        bytes[at + 24 + static_cast<size_t>(i)] = static_cast<char>(i == 0 ? 0xF0 : 0xFF);
    std::ofstream(lying, std::ios::binary | std::ios::trunc) << bytes;
    expectRefused(lying, "твърде голям");

    const auto many = folder.path / "many.docx";
    TDocxPackage crowded = TDocxPackage::CreateDocument();
    // The added parts alone reach the limit, and those that CreateDocument already holds carry the
    // package over it.
    for (unsigned long long i = 0; i < TDocxPackage::kMaxEntries; ++i)
        crowded.ReplacePart("word/p" + std::to_string(i) + ".xml", "<p/>");
    crowded.Save(many);
    expectRefused(many, "твърде много части");

    // At the limit a package still opens.
    TDocxPackage ordinary = TDocxPackage::CreateDocument();
    ordinary.ReplacePart("word/media/zeros.bin", std::string(1024 * 1024, '\0'));
    ordinary.Save(folder.path / "ok.docx");
    EXPECT_EQ(TDocxPackage::Open(folder.path / "ok.docx").ReadPart("word/media/zeros.bin").size(),
              1024u * 1024u);
}

// Each cell's text stays in its cell: line breaks become breaks, markup is escaped.
TEST(DocxTableWriter, CellsHoldTheirTextWhole) {
    TDocxTableWriter writer;
    writer.AddParagraph("Заглавие");
    writer.SetColumns({{"Име", false}, {"Сума", true}});
    writer.AddRow({"ред 1\r\nред 2|още", "12.50"});
    // This row has one value for two columns. The writer has to fill up the missing cell, or the
    // count of two cells per row below fails.
    writer.AddRow({"<&>"});
    const std::string xml = writer.Package().ReadPart(TDocxPackage::kDocument);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    // pugixml compares names as written, prefix included, so "w:tbl" is found without registering
    // a namespace. Three rows are the heading and the two added ones.
    const pugi::xpath_node_set rows = doc.select_nodes("//w:tbl/w:tr");
    ASSERT_EQ(rows.size(), 3u);
    for (const pugi::xpath_node& row : rows)
        EXPECT_EQ(row.node().select_nodes("w:tc").size(), 2u);
    const pugi::xml_node cell = rows[1].node().child("w:tc");
    // CR LF counts as one break, not two. It divides the cell into two texts, and the "|" in the
    // second is an ordinary character.
    EXPECT_EQ(cell.select_nodes(".//w:br").size(), 1u);
    EXPECT_STREQ(cell.select_nodes(".//w:t")[1].node().text().get(), "ред 2|още");
    EXPECT_STREQ(rows[2].node().select_node(".//w:t").node().text().get(), "<&>");
    // Alignment belongs to the column, so the heading and the filled-up cell of the short row are
    // right-aligned too.
    EXPECT_EQ(doc.select_nodes("//w:tbl/w:tr/w:tc[2]/w:p/w:pPr/w:jc[@w:val='right']").size(), 3u);
}

} // namespace
} // namespace vendaria
