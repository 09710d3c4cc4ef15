// The permits window's "Оригинали" button on each server, with the tab installed as the
// program's wiring does: the viewed permit's originals are added, written and found again
// under its key and kind. With VENDARIA_SHOTS_DIR set (under an X server) the window with two
// originals is saved as a picture there.

#include "data/SimpleManager.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/Permits.h"
#include "originals/TfrmeOriginals.h"
#include "tests/documents/RegisterTest.h"
#include "tests/originals/FtpTestServer.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

namespace fs = std::filesystem;

class OriginalsOfPermits : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A fatal failure in the base only leaves the base's SetUp, so it has to be checked here
        // before the database is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server.Running()) << server.Error();
        // Rows that refer to others are deleted first and inserted last: permit 100 names object
        // 1, which names kind 1 and city 1.
        for (const char* sql :
             {"delete from VERSIONS", "delete from ORIGINALS", "delete from LICENSES", "delete from OBJECTS",
              "delete from LCSTYPE_NOM", "delete from OBJTYPE_NOM", "delete from CITY_KL",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, \"Търговия на дребно\")",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY) values (1, \"Магазин Алфа\", 1, 1)",
              "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) "
              "values (100, 1, 1, \"РТ-42\", \"01.03.2024\", 1, \"F\")"})
            SqlExec(sql);
        // Comes after the inserts, so that the lists can include the new rows.
        LoadCodeLists();
        // Set before the settings are saved and the window is made, so the test works in its own
        // temporary folder.
        OriginalsEnvironment().SettingsFile = fs::path(dir.path().toStdString()) / "MrvVendaria.ini";
        OriginalsEnvironment().WorkFolder = fs::path(dir.path().toStdString()) / "work";
        fs::create_directories(OriginalsEnvironment().WorkFolder);
        SaveStorageSettings(server.Settings());
        // Stands in for the file dialog. Each call hands out the front entry of toAdd and removes
        // it, and an empty queue acts like a cancelled dialog.
        TfrmeOriginals::SetChooseNew([this](QWidget*, fs::path& file, std::string& comment) {
            if (toAdd.empty())
                return false;
            file = toAdd.front().first;
            comment = toAdd.front().second;
            toAdd.erase(toAdd.begin());
            return true;
        });
        // As the program's wiring installs them (app/Wiring.cpp, InstallOriginalsHooks).
        RegisterHooks().originalsTab = [](QWidget* w) {
            auto* tab = new TfrmeOriginals(w);
            tab->SetDataManager(SharedManager());
            return tab;
        };
        // The cast relies on the hook above, which creates the tab as a TfrmeOriginals. Changing
        // the type in one of them means changing the other.
        RegisterHooks().startOriginals = [](QWidget* tab, int documentId, int kind) {
            static_cast<TfrmeOriginals*>(tab)->ShowOriginals(documentId, kind, true, true);
        };
        // The hooks are already in place at this point, so the window can find them from its
        // construction on.
        window.reset(CreatePermitsWindow(nullptr));
        window->Init(100);
    }
    // The window goes first, while the hooks and environment its tab uses still exist. The chooser
    // captures the fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override {
        window.reset();
        RegisterHooks().originalsTab = {};
        RegisterHooks().startOriginals = {};
        TfrmeOriginals::SetChooseNew({});
        OriginalsEnvironment() = {};
        RegisterTest::TearDown();
    }
    // Writes a file to choose into the "chosen" subfolder, apart from the work folder, and returns
    // its full path.
    fs::path file(const std::string& name, const std::string& content) {
        const fs::path path = fs::path(dir.path().toStdString()) / "chosen" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    QTemporaryDir dir;
    test::TFtpTestServer server{{}};
    std::unique_ptr<TfrmRegister> window;
    std::vector<std::pair<fs::path, std::string>> toAdd;
};

// Follows the whole path: the button opens the tab through the hooks, two files are added and
// saved, and a second press reads them back.
TEST_P(OriginalsOfPermits, TheButtonShowsTheViewedPermitsOriginals) {
    QPushButton* button = window->findChild<QPushButton*>(QStringLiteral("bbOriginals"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    button->click();
    ASSERT_EQ(window->Pages()->currentWidget(), window->tsOriginals);
    auto* tab = window->tsOriginals->findChild<TfrmeOriginals*>();
    ASSERT_NE(tab, nullptr);
    // Filled before the clicks, because each click on "bAdd" takes one entry from it.
    toAdd = {{file("заявление.pdf", "PDF"), "подписано от заявителя"},
             {file("скица.jpg", "JPG"), "скица на обекта"}};
    tab->Panel()->findChild<QPushButton*>(QStringLiteral("bAdd"))->click();
    tab->Panel()->findChild<QPushButton*>(QStringLiteral("bAdd"))->click();
    tab->UpdateButton()->click();
    // An unexpected question or error message would be recorded here, and its text is shown if the
    // check fails.
    EXPECT_TRUE(prompt.Calls().empty()) << prompt.Last().text.toStdString();
    // 100 is the key of the viewed permit, so the rows prove that the window passed the right
    // document to the tab.
    EXPECT_EQ(SqlOne("select count(*) from ORIGINALS where ORIGINALS_DOCID = 100 and ORIGINALS_RESID = 0"),
              "2");

    // Shown again from the database when the button is pressed anew.
    button->click();
    // Must hold before item 1 is read below, so it ends the test on failure.
    ASSERT_EQ(tab->Panel()->List()->topLevelItemCount(), 2);
    EXPECT_EQ(tab->Panel()->List()->topLevelItem(1)->text(0), QStringLiteral("скица.jpg - скица на обекта"));

    const QByteArray shots = qgetenv("VENDARIA_SHOTS_DIR");
    // Just the dialect 1 run saves the picture, so runs on other dialects do not overwrite the
    // same file.
    if (!shots.isEmpty() && GetParam().dialect == 1) {
        window->resize(1000, 560);
        window->show();
        tab->Panel()->Select(0);
        // Gives the window time to be laid out and painted before it is grabbed.
        QTest::qWait(200);
        window->grab().save(QString::fromUtf8(shots) + "/originals-tab.png");
    }
}

VENDARIA_INSTANTIATE_SERVER_TESTS(OriginalsOfPermits);

} // namespace
