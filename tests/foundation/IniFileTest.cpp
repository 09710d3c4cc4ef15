/*
 * Checks reading and writing of INI files against real files in a temporary folder. Most tests
 * write exact bytes, open them with TIniFile, change something and compare the raw bytes on disk,
 * because both the values and the untouched text matter. Each write reaches the disk at once: the
 * tests read the file back without any save or close call. Later tests cover byte order marks and
 * writes that the file system refuses.
 */
#include "foundation/IniFile.h"

#include "foundation/Cp1251.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace vendaria;

namespace {

// Gives each test its own folder, named after the test, so tests running side by side don't touch
// each other's files.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("vendaria-ini-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left, since TearDown doesn't run then; an absent
        // folder is no error.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path file(const std::string& content) {
        const auto path = m_dir / "MrvVendaria.ini";
        // Binary mode keeps the mix of CRLF and LF as given. The temporary stream is closed at the
        // end of this statement, so the content is on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string raw(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_dir;
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedWithParentsOnWrite) {
    const auto path = m_dir / "sub" / "MrvVendaria.ini";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("System", "BaseColor", -1), -1);
    EXPECT_FALSE(ini.SectionExists("System"));
    ini.WriteInteger("System", "BaseColor", 12639424);
    // A newly created section is closed with an empty line.
    EXPECT_EQ(raw(path), "[System]\r\nBaseColor=12639424\r\n\r\n");
    // A second object reads the file anew, so the value can't come from the first one's memory.
    EXPECT_EQ(TIniFile(path).ReadInteger("System", "BaseColor", -1), 12639424);
}

TEST_F(IniFileTest, ReadsValuesAcrossCaseBlanksCommentsAndLineEnds) {
    // "12x" is not a whole number, so reading it must give the default and not 12. The default -7
    // appears nowhere in the file, which makes a fallback easy to tell from a value that was read.
    const auto path = file("; comment\n[system]\r\n  BASECOLOR = 255 \r\npopupdelay=3\nFlag=true\nBad=12x\n"
                           "junk line\n[FTP]\nPassive=0\n");
    const TIniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        long long expected;
    } cases[] = {{"System", "BaseColor", 255}, {"SYSTEM", "PopUpDelay", 3}, {"System", "Bad", -7},
                 {"System", "Missing", -7},    {"FTP", "Passive", 0},       {"Nowhere", "Passive", -7}};
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, -7), c.expected) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.ReadBool("System", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("FTP", "Passive", true));
    EXPECT_TRUE(ini.ReadBool("System", "Bad", true));
    // Lookups ignore case, but section names are listed as the file spells them.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"system", "FTP"}));
}

TEST_F(IniFileTest, Cp1251OnDiskUtf8InMemory) {
    const auto path = file(cp1251::fromUtf8("[Изгледи]\r\nИме=Разрешителни\r\n"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Изгледи", "Име", ""), "Разрешителни");
    // The new key goes to the end of the existing section, and the file stays in the code page.
    ini.WriteString("Изгледи", "Колони", "Номер;Дата");
    EXPECT_EQ(cp1251::toUtf8(raw(path)), "[Изгледи]\r\nИме=Разрешителни\r\nКолони=Номер;Дата\r\n");
}

TEST_F(IniFileTest, RefusesTextsThatCannotBeStoredAndKeepsTheFile) {
    const auto path = file("[System]\r\nBaseColor=1\r\n");
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("System", "Name", "日本"), EIniFile);
    // A line break inside a value would be read back as a second line; an equals sign in a key
    // would move the split between key and value.
    EXPECT_THROW(ini.WriteString("System", "Name", "two\nlines"), EIniFile);
    EXPECT_THROW(ini.WriteString("System", "a=b", "x"), EIniFile);
    EXPECT_EQ(raw(path), "[System]\r\nBaseColor=1\r\n");
}

TEST_F(IniFileTest, UpdatesInPlaceKeepsOrderAndErases) {
    const auto path = file("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    TIniFile ini(path);
    // The entry is found regardless of case and keeps the file's own spelling, so the result is
    // "x=10" and not "X=10".
    ini.WriteString("a", "X", "10");
    ini.DeleteKey("A", "y");
    ini.EraseSection("b");
    EXPECT_EQ(raw(path), "[A]\r\nx=10\r\n");
    // No sibling file with the suffix ".new" may remain after a write.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

// Whatever the reader does not understand is written back exactly as it was: comments,
// blank lines, junk, lines before the first section, odd spacing, LF-only ends, a missing
// final line end. Only the changed entry and the new one are written anew.
TEST_F(IniFileTest, KeepsEveryLineItDidNotUnderstand) {
    const std::string before =
        "stray=line before any section\n; comment ;\n\n[System]\r\n  BaseColor = 255 \r\n"
        "junk line without equals\n\x01\xFF binary\r\nPopUpDelay=3\n\n"
        "[FTP]\nPassive=0";
    const auto path = file(before);
    TIniFile ini(path);
    ini.WriteInteger("System", "PopUpDelay", 5);
    ini.WriteString("System", "New", "x");
    ini.WriteString("Views", "A", "b");
    // The changed PopUpDelay line gets CRLF although it ended in LF. New=x goes after the last
    // entry of its section, ahead of the blank line. The unfinished last line gets a line end
    // first, or [Views] would be glued to "Passive=0".
    EXPECT_EQ(raw(path), "stray=line before any section\n; comment ;\n\n[System]\r\n  BaseColor = 255 \r\n"
                         "junk line without equals\n\x01\xFF binary\r\nPopUpDelay=5\r\nNew=x\r\n\n"
                         "[FTP]\nPassive=0\r\n[Views]\r\nA=b\r\n\r\n");
    // A line before the first section can't be reached as an entry, not even with an empty section
    // name.
    EXPECT_FALSE(ini.ValueExists("", "stray"));
    EXPECT_EQ(TIniFile(path).ReadInteger("System", "BaseColor", 0), 255);
}

// A file saved as UTF-8 with a byte order mark (as some editors do) is read, and written
// back in its own encoding with its mark.
TEST_F(IniFileTest, ReadsAndKeepsAUtf8ByteOrderMark) {
    const auto path = file("\xEF\xBB\xBF[System]\r\nИме=Разрешителни\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("System", "Име", ""), "Разрешителни");
    ini.WriteInteger("System", "PopUpDelay", 3);
    EXPECT_EQ(raw(path), "\xEF\xBB\xBF[System]\r\nИме=Разрешителни\r\nPopUpDelay=3\r\n");
}

// A write that cannot be done says why (never "Success") and leaves nothing behind.
TEST_F(IniFileTest, FailedWritesReportTheRealError) {
    const auto folder = m_dir / "MrvVendaria.ini";
    std::filesystem::create_directories(folder);
    // Opening a folder as a file must not throw; the error is due only when something is written.
    TIniFile onFolder(folder);
    try {
        onFolder.WriteInteger("System", "PopUpDelay", 3);
        ADD_FAILURE() << "a folder was written as a file";
    } catch (const EIniFile& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(EISDIR)), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("Success"), std::string::npos) << e.what();
    }
    // The parent of this path is a regular file, so the folders needed for the write can't be
    // created.
    const auto blocked = m_dir / "file" / "MrvVendaria.ini";
    std::ofstream(m_dir / "file") << "not a folder";
    TIniFile underFile(blocked);
    try {
        underFile.WriteInteger("System", "PopUpDelay", 3);
        ADD_FAILURE() << "written below a file";
    } catch (const EIniFile& e) {
        EXPECT_EQ(std::string(e.what()).find("Success"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("MrvVendaria.ini"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".new"));
}

} // namespace
