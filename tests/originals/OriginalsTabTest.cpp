// The originals of a permit on each server, through the permits window's "Оригинали" tab with
// the hooks the program installs and a real FTP server on the loopback: two files added and
// written (rows, versions from GETVERDIRNUM, files stored as folder/version), read back after
// reopening, hidden at once with history and log, shown again with "Показване на изтрити", a
// newer version fetched and opened, a kind the desktop may not run only offered for saving,
// and a failure on the second of three that keeps the first saved and the rest listed. The
// storage password is kept sealed in the system strings and their history.

#include "app/Wiring.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/Permits.h"
#include "originals/Originals.h"
#include "originals/PasswordSeal.h"
#include "originals/TFTPSettingsForm.h"
#include "originals/TScanSettsForm.h"
#include "originals/TfrmeOriginals.h"
#include "tests/documents/RegisterTest.h"
#include "tests/originals/FtpTestServer.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace vendaria;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OriginalsTab : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server.Running()) << server.Error();
        for (const char* sql :
             {"delete from VERSIONS", "delete from ORIGINALS", "delete from ORIGINALS_HIST",
              "delete from LICENSES", "delete from OBJECTS", "delete from LCSTYPE_NOM",
              "delete from OBJTYPE_NOM", "delete from CITY_KL", "delete from ACTIONLOG",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, \"Търговия на дребно\")",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY) values (1, \"Магазин Алфа\", 1, 1)",
              "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) "
              "values (100, 1, 1, \"РТ-42\", \"01.03.2024\", 1, \"F\")"})
            SqlExec(sql);
        LoadCodeLists();
        OriginalsEnvironment().SettingsFile = fs::path(dir.path().toStdString()) / "MrvVendaria.ini";
        OriginalsEnvironment().WorkFolder = fs::path(dir.path().toStdString()) / "work";
        fs::create_directories(OriginalsEnvironment().WorkFolder);
        SaveStorageSettings(server.Settings());
        TfrmeOriginals::SetChooseNew([this](QWidget*, fs::path& file, std::string& comment) {
            if (toAdd.empty())
                return false;
            file = toAdd.front().first;
            comment = toAdd.front().second;
            toAdd.erase(toAdd.begin());
            return true;
        });
        TfrmeOriginals::SetOpener([this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        });
        TfrmeOriginals::SetSaveTarget([this](QWidget*, const QString& suggested) {
            offered.push_back(suggested.toStdString());
            return QString::fromStdString(saveTo);
        });
        InstallOriginalsHooks();
        window.reset(CreatePermitsWindow(nullptr));
        window->Init(100);
    }
    void TearDown() override {
        window.reset();
        RegisterHooks().originalsTab = {};
        RegisterHooks().startOriginals = {};
        TfrmeOriginals::SetChooseNew({});
        TfrmeOriginals::SetOpener({});
        TfrmeOriginals::SetSaveTarget({});
        OriginalsEnvironment() = {};
        RegisterTest::TearDown();
    }

    fs::path file(const std::string& name, const std::string& content) {
        const fs::path path = fs::path(dir.path().toStdString()) / "chosen" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    TfrmeOriginals& tab() { return *window->tsOriginals->findChild<TfrmeOriginals*>(); }
    TAtachmentPanel& panel() { return *tab().Panel(); }
    std::vector<std::string> captions() {
        std::vector<std::string> texts;
        QTreeWidget* list = panel().List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(0).toStdString());
        return texts;
    }
    void add(const fs::path& path, const std::string& comment) {
        toAdd.emplace_back(path, comment);
        panel().findChild<QPushButton*>(QStringLiteral("bAdd"))->click();
    }
    void save() { tab().UpdateButton()->click(); }
    std::string count(const std::string& sql) { return SqlOne(sql); }

    QTemporaryDir dir;
    test::TFtpTestServer server{{.Slot = 0}};
    std::unique_ptr<TfrmRegister> window;
    std::vector<std::pair<fs::path, std::string>> toAdd;
    std::vector<std::string> opened, offered;
    std::string saveTo;
};

TEST_P(OriginalsTab, AddSaveReopenHideShowAndOpenTheNewestVersion) {
    window->ShowOriginals();
    ASSERT_EQ(window->Pages()->currentWidget(), window->tsOriginals);
    EXPECT_TRUE(captions().empty());
    save(); // nothing to write
    EXPECT_EQ(count("select count(*) from ORIGINALS"), "0");

    add(file("заявление.pdf", "PDF one"), "подписано");
    add(file("бележка.txt", "a note"), "");
    EXPECT_EQ(captions(), (std::vector<std::string>{"заявление.pdf - подписано", "бележка.txt"}));
    save();
    EXPECT_EQ(prompt.Calls().size(), 0u) << prompt.Last().text.toStdString();
    EXPECT_EQ(count("select count(*) from ORIGINALS where ORIGINALS_DOCID = 100 and ORIGINALS_RESID = 0 and "
                    "ORIGINALS_HIDDEN = 0 and ORIGINALS_REDACTIONTYPE = 0"),
              "2");
    EXPECT_EQ(count("select count(*) from VERSIONS where VERSIONS_EDITORID = 0"), "2");
    // Each version's file is stored as folder number / version number.
    for (const std::string& row :
         SqlTexts("select VERSIONS_DIRNUM || \"/\" || VERSIONS_VERSIONNUMBER from VERSIONS"))
        EXPECT_TRUE(fs::exists(server.Root() / "originals" / row)) << row;
    EXPECT_EQ(count("select count(*) from ACTIONLOG where AL_ACTIONTYPE = 2201 and AL_MASTERID = 100"), "2");

    // Reopened from the database.
    window->ShowOriginals();
    EXPECT_EQ(captions(), (std::vector<std::string>{"заявление.pdf - подписано", "бележка.txt"}));

    // Opening fetches the newest version into the work folder under the original's extension.
    panel().Select(0);
    panel().OpenSelected();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).parent_path(), OriginalsEnvironment().WorkFolder);
    EXPECT_EQ(fs::path(opened[0]).extension(), ".pdf");
    EXPECT_EQ(readFile(opened[0]), "PDF one");
    // A newer version wins.
    TOriginal& first = tab().Collection()->Item(0);
    first.AddVersion(file("заявление-2.pdf", "PDF two"), 0, "второ");
    save();
    EXPECT_EQ(count("select count(*) from VERSIONS"), "3");
    window->ShowOriginals();
    EXPECT_EQ(captions()[0], "заявление.pdf - второ");
    panel().Select(0);
    panel().OpenSelected();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(readFile(opened[1]), "PDF two");

    // Hiding is written at once, with its history and log entry, and needs no "Запис".
    panel().Select(1);
    prompt.AnswerMessage(mrYes);
    panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(captions(), (std::vector<std::string>{"заявление.pdf - второ"}));
    EXPECT_EQ(count("select ORIGINALS_HIDDEN from ORIGINALS where ORIGINALS_FILENAME like \"%бележка.txt\""),
              "1");
    EXPECT_EQ(count("select count(*) from ORIGINALS_HIST where ORIGINALS_HIDDEN = 1 and USER_ID = 5"), "1");
    EXPECT_EQ(count("select count(*) from ACTIONLOG where AL_ACTIONTYPE = 2202 and AL_MASTERID = 100"), "1");
    panel().SetShowHidden(true);
    ASSERT_EQ(captions().size(), 2u);
    panel().Select(1);
    EXPECT_EQ(panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->text(),
              QStringLiteral("Възстанови"));
    prompt.AnswerMessage(mrYes);
    panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(count("select ORIGINALS_HIDDEN from ORIGINALS where ORIGINALS_FILENAME like \"%бележка.txt\""),
              "0");

    // Hiding needs the right.
    SetAccessLevel(9);
    panel().Select(1);
    prompt.AnswerMessage(mrYes);
    panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(count("select ORIGINALS_HIDDEN from ORIGINALS where ORIGINALS_FILENAME like \"%бележка.txt\""),
              "0");
    SetAccessLevel(6);
}

TEST_P(OriginalsTab, AFileTheDesktopMayNotRunIsOnlyOfferedForSaving) {
    window->ShowOriginals();
    add(file("run.sh", "#!/bin/sh\necho hi\n"), "");
    save();
    panel().Select(0);
    saveTo = (fs::path(dir.path().toStdString()) / "saved.sh").string();
    panel().OpenSelected();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(offered, (std::vector<std::string>{"run.sh"}));
    EXPECT_EQ(readFile(saveTo), "#!/bin/sh\necho hi\n");
}

TEST_P(OriginalsTab, AFailureOnTheSecondOfThreeKeepsTheFirstAndListsTheRest) {
    window->ShowOriginals();
    add(file("one.pdf", "1"), "");
    const fs::path second = file("two.pdf", "2");
    add(second, "");
    add(file("three.pdf", "3"), "");
    fs::remove(second); // its upload fails
    save();
    ASSERT_FALSE(prompt.Calls().empty());
    EXPECT_NE(prompt.Last().text.toStdString().find("Файлът не съществува"), std::string::npos);
    EXPECT_EQ(
        SqlTexts("select ORIGINALS_FILENAME from ORIGINALS"),
        (std::vector<std::string>{(fs::path(dir.path().toStdString()) / "chosen" / "one.pdf").string()}));
    EXPECT_EQ(count("select count(*) from VERSIONS"), "1");
    EXPECT_EQ(captions(), (std::vector<std::string>{"one.pdf", "two.pdf", "three.pdf"}));
    EXPECT_TRUE(tab().Collection()->Item(0).Stored);
    EXPECT_FALSE(tab().Collection()->Item(1).Stored);
    EXPECT_FALSE(tab().Collection()->Item(2).Stored);
    // Mended, the rest is written on the next "Запис".
    file("two.pdf", "2");
    prompt.Clear();
    save();
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_EQ(count("select count(*) from ORIGINALS"), "3");
    EXPECT_EQ(count("select count(*) from VERSIONS"), "3");
}

TEST_P(OriginalsTab, ThePasswordIsKeptSealedAndTheSettingsWindowNeverShowsIt) {
    const std::string stored = SqlOne("select SYS_STR from SYSTEM_STRINGS where SYS_ID = 12");
    EXPECT_TRUE(TPasswordSeal::IsSealed(stored)) << stored;
    EXPECT_EQ(stored.find(test::TFtpTestServer::kPassword), std::string::npos);
    for (const std::string& text : SqlTexts("select SYS_STR from SYSTEM_STRINGS_HIST where SYS_ID = 12"))
        EXPECT_EQ(text.find(test::TFtpTestServer::kPassword), std::string::npos) << text;
    EXPECT_EQ(LoadStorageSettings().Password, test::TFtpTestServer::kPassword);
    EXPECT_EQ(fs::status(PasswordKeyFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    TFTPSettingsForm form;
    EXPECT_TRUE(form.Test()) << prompt.Last().text.toStdString();
    EXPECT_TRUE(form.Log().contains(QStringLiteral("PASS **********")));
    EXPECT_FALSE(form.Log().contains(QString::fromLatin1(test::TFtpTestServer::kPassword)));
    const QByteArray shots = qgetenv("VENDARIA_SHOTS_DIR");
    if (!shots.isEmpty() && GetParam().dialect == 1) {
        form.show();
        QTest::qWait(200);
        form.grab().save(QString::fromUtf8(shots) + "/ftp-settings.png");
        TScanSettings scan;
        scan.Driver = static_cast<int>(TScanDriver::Twain);
        scan.ScannerName = "test:0";
        TScanSettsForm scanner(scan);
        scanner.show();
        QTest::qWait(200);
        scanner.grab().save(QString::fromUtf8(shots) + "/scanner-settings.png");
    }
}

TEST_P(OriginalsTab, PictureOfThePermitsOriginalsTab) {
    const QByteArray shots = qgetenv("VENDARIA_SHOTS_DIR");
    if (shots.isEmpty() || GetParam().dialect != 1)
        GTEST_SKIP() << "pictures only with VENDARIA_SHOTS_DIR, once";
    window->ShowOriginals();
    add(file("заявление.pdf", "PDF"), "подписано от заявителя");
    add(file("скица.jpg", "JPG"), "скица на обекта");
    save();
    window->resize(1000, 560);
    window->show();
    panel().Select(0);
    QTest::qWait(200);
    window->grab().save(QString::fromUtf8(shots) + "/originals-tab.png");
}

VENDARIA_INSTANTIATE_SERVER_TESTS(OriginalsTab);

} // namespace
