/*
 * Tests the grid views that users save into sections of an ini settings file. One test pins the
 * text of the window key, one writes views through one settings object and reads them back through
 * fresh objects for the same and for another user, and one loads a hand-written file with gaps to
 * pin the defaults. The settings objects share nothing but the file on disk, so each one calls
 * Load before it is asked for views.
 */
#include "search/export/SaveRepViews.h"

#include "ExportFixture.h"
#include "foundation/Cp1251.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vendaria::test {
namespace {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SaveRepViews, WindowKeyUsesComparisonFormsAndCounts) {
    // Form and control names are upper-cased and lose the hyphen and the dot, so ts-Search becomes
    // TSSEARCH, while the user name keeps its case.
    EXPECT_EQ(SaveRepWindowKey("frmPermits", "ts-Search", "dbg.Result", "ivan", 12),
              "MRVView_FRMPERMITS_TSSEARCH_DBGRESULT_NONAME_ivan_12_0");
}

// Views round-trip through the settings file in code page 1251 and are offered only to their
// window (whose key holds the column count) and user.
TEST(SaveRepViews, RoundTripThroughSettingsFile) {
    TempFolder folder;
    const auto ini = folder.path / "MrvVendaria.ini";
    // The stream is a temporary, so the file is closed before the settings object reads it.
    std::ofstream(ini) << "[System]\r\nPopUpDelay=500\r\n";
    const std::string key12 = SaveRepWindowKey("frm", "p", "g", "иван", 12);
    const std::string key13 = SaveRepWindowKey("frm", "p", "g", "иван", 13);
    {
        TSaveRepViewSettings views(ini, "иван");
        views.Load();
        EXPECT_EQ(views.AddView(key12, "Моят изглед", {{"Име", true}, {"Сума", false}}).number, 1);
        EXPECT_EQ(views.AddView(key12, "Втори", {{"Име", false}}).number, 2);
        // Replaces the whole column list of view 1: two columns become three, and the first two
        // swap their visibility.
        views.SaveView(1, {{"Име", false}, {"Сума", true}, {"Дата", true}});
        views.EraseView(2);
    }
    const std::string bytes = readBytes(ini);
    // The file is compared as raw bytes, so the UTF-8 text has to be converted before the search.
    EXPECT_NE(bytes.find(cp1251::fromUtf8("ViewName=Моят изглед")), std::string::npos);
    EXPECT_NE(bytes.find("PopUpDelay=500"), std::string::npos); // other settings kept

    TSaveRepViewSettings again(ini, "ИВАН"); // user names compare without regard to case
    again.Load();
    // Counts the numbers given out, not the views left: view 2 is erased, yet the counter stays at
    // 2 and the next view gets 3.
    EXPECT_EQ(again.Counter(), 2);
    ASSERT_EQ(again.ViewsFor(key12).size(), 1u);
    const TSaveRepView& view = *again.ViewsFor(key12)[0];
    EXPECT_EQ(view.viewName, "Моят изглед");
    EXPECT_EQ(view.number, 1);
    EXPECT_FALSE(view.hasDetail);
    ASSERT_EQ(view.master.size(), 3u);
    EXPECT_EQ(view.master[2].name, "Дата");
    EXPECT_FALSE(view.master[0].visible);
    EXPECT_TRUE(view.master[1].visible);
    EXPECT_TRUE(again.ViewsFor(key13).empty());

    TSaveRepViewSettings other(ini, "петър");
    other.Load();
    EXPECT_TRUE(other.ViewsFor(key12).empty());
    // Numbers keep growing after an erase, also for another window.
    EXPECT_EQ(other.AddView(key13, "Трети", {}).number, 3);
}

TEST(SaveRepViews, ReadsHandWrittenSections) {
    TempFolder folder;
    const auto ini = folder.path / "MrvVendaria.ini";
    std::ofstream(ini)
        << "[MRVViewMain]\r\nSectionCount=7\r\n"
           "[mrvview_A_B_C_NONAME_u_2_0_x]\r\nGridColCount=2\r\nCOL_NAME_0=a\r\nCOL_VIS_0=1\r\n"
           "GridColCountD=1\r\nCOL_NAMED_0=d\r\nCOL_VISD_0=1\r\n"
           "[OtherSection]\r\nx=1\r\n";
    TSaveRepViewSettings views(ini, "u");
    views.Load();
    // Taken from SectionCount as it stands, although the file holds a single view.
    EXPECT_EQ(views.Counter(), 7);
    ASSERT_EQ(views.Views().size(), 1u);
    const TSaveRepView& view = views.Views()[0];
    // The last part of the section name is split off the key; here it is x, and the number comes
    // out as -1.
    EXPECT_EQ(view.windowKey, "mrvview_A_B_C_NONAME_u_2_0");
    EXPECT_EQ(view.number, -1);
    EXPECT_EQ(view.userName, "NOUSER");
    EXPECT_EQ(view.viewName, "NONAME");
    ASSERT_EQ(view.master.size(), 2u);
    // GridColCount promises two columns but only column 0 is described, so the second gets the
    // default name and is hidden.
    EXPECT_EQ(view.master[1].name, "NONAME");
    EXPECT_FALSE(view.master[1].visible);
    ASSERT_TRUE(view.hasDetail);
    EXPECT_EQ(view.detail[0].name, "d");
}

} // namespace
} // namespace vendaria::test
