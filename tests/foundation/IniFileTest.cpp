#include "foundation/IniFile.h"

#include "foundation/Cp1251.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace vendaria;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("vendaria-ini-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path file(const std::string& content) {
        const auto path = m_dir / "MrvVendaria.ini";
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
    EXPECT_EQ(raw(path), "[System]\r\nBaseColor=12639424\r\n\r\n");
    EXPECT_EQ(TIniFile(path).ReadInteger("System", "BaseColor", -1), 12639424);
}

TEST_F(IniFileTest, ReadsValuesAcrossCaseBlanksCommentsAndLineEnds) {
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
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"system", "FTP"}));
}

TEST_F(IniFileTest, Cp1251OnDiskUtf8InMemory) {
    const auto path = file(cp1251::fromUtf8("[Изгледи]\r\nИме=Разрешителни\r\n"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Изгледи", "Име", ""), "Разрешителни");
    ini.WriteString("Изгледи", "Колони", "Номер;Дата");
    EXPECT_EQ(cp1251::toUtf8(raw(path)), "[Изгледи]\r\nИме=Разрешителни\r\nКолони=Номер;Дата\r\n\r\n");
}

TEST_F(IniFileTest, RefusesTextsThatCannotBeStoredAndKeepsTheFile) {
    const auto path = file("[System]\r\nBaseColor=1\r\n");
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("System", "Name", "日本"), EIniFile);
    EXPECT_THROW(ini.WriteString("System", "Name", "two\nlines"), EIniFile);
    EXPECT_THROW(ini.WriteString("System", "a=b", "x"), EIniFile);
    EXPECT_EQ(raw(path), "[System]\r\nBaseColor=1\r\n");
}

TEST_F(IniFileTest, UpdatesInPlaceKeepsOrderAndErases) {
    const auto path = file("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    TIniFile ini(path);
    ini.WriteString("a", "X", "10");
    ini.DeleteKey("A", "y");
    ini.EraseSection("b");
    EXPECT_EQ(raw(path), "[A]\r\nx=10\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

} // namespace
