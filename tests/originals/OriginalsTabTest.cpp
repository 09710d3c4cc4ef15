// The originals of a permit on each server, through the "Оригинали" tab (TfrmeOriginals) on the
// shared data manager and a real FTP server on the loopback: two files added and
// written (rows, versions from GETVERDIRNUM, files stored as folder/version), read back after
// reopening, hidden at once with history and log, shown again with "Показване на изтрити", a
// newer version fetched and opened, a kind the desktop may not run only offered for saving,
// and a failure on the second of three that keeps the first saved and the rest listed. The
// storage password is kept sealed in the system strings and their history.

#include "controls/AccessLevel.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "originals/Originals.h"
#include "originals/PasswordSeal.h"
#include "originals/TFTPSettingsForm.h"
#include "originals/TScanSettsForm.h"
#include "originals/TfrmeOriginals.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/originals/FtpTestServer.h"
#include "tests/support/SchemaDatabaseTest.h"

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

// A file that cannot be opened gives an empty string, so a missing download shows up as a failed
// comparison.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OriginalsTab : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // The steps below need the base's database, and a fatal failure in the base would not stop
        // this method by itself.
        if (HasFatalFailure())
            return;
        // User 5 is the one expected later in the history rows. Access level 6 may hide originals,
        // while level 9 may not, as the first test shows.
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
        ASSERT_TRUE(server.Running()) << server.Error();
        // The tests count all rows of these tables, so leftovers from an earlier test would spoil
        // the numbers.
        for (const char* sql : {"delete from VERSIONS", "delete from ORIGINALS", "delete from ORIGINALS_HIST",
                                "delete from ACTIONLOG", "delete from USERRIGHTS"})
            SqlExec(sql);
        OriginalsEnvironment().SettingsFile = fs::path(dir.path().toStdString()) / "MrvVendaria.ini";
        OriginalsEnvironment().WorkFolder = fs::path(dir.path().toStdString()) / "work";
        fs::create_directories(OriginalsEnvironment().WorkFolder);
        // Also writes the stored password that the last test examines.
        SaveStorageSettings(server.Settings());
        fs::create_directories(server.Root() / "originals");
        // Replaces the file dialog with the toAdd queue. With nothing queued it returns false, as
        // a cancelled dialog would.
        TfrmeOriginals::SetChooseNew([this](QWidget*, fs::path& file, std::string& comment) {
            if (toAdd.empty())
                return false;
            file = toAdd.front().first;
            comment = toAdd.front().second;
            toAdd.erase(toAdd.begin());
            return true;
        });
        // Records the path and reports success, so no desktop program is started.
        TfrmeOriginals::SetOpener([this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        });
        // Records the suggested name and answers with the path the test has put in saveTo.
        TfrmeOriginals::SetSaveTarget([this](QWidget*, const QString& suggested) {
            offered.push_back(suggested.toStdString());
            return QString::fromStdString(saveTo);
        });
        frame = std::make_unique<TfrmeOriginals>();
        frame->SetDataManager(SharedManager());
    }
    void TearDown() override {
        // The frame goes first, since it was given the shared data manager and that must still be
        // there while it closes. The callbacks capture the fixture and are cleared before it is
        // gone.
        frame.reset();
        TfrmeOriginals::SetChooseNew({});
        TfrmeOriginals::SetOpener({});
        TfrmeOriginals::SetSaveTarget({});
        OriginalsEnvironment() = {};
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }

    // The tab on permit 100, as the permits window's "Оригинали" starts it.
    void showTab() { frame->ShowOriginals(100, 0, true, true); }
    // The same name always gives the same path, so a test can delete a file and later put it back.
    fs::path file(const std::string& name, const std::string& content) {
        const fs::path path = fs::path(dir.path().toStdString()) / "chosen" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    TfrmeOriginals& tab() { return *frame; }
    TAtachmentPanel& panel() { return *tab().Panel(); }
    // Gives the visible captions in list order, so one comparison checks the content, the order
    // and what is hidden.
    std::vector<std::string> captions() {
        std::vector<std::string> texts;
        QTreeWidget* list = panel().List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(0).toStdString());
        return texts;
    }
    // Queues the file and then clicks. The chooser takes the entry during the click, which leaves
    // the queue empty for the next call.
    void add(const fs::path& path, const std::string& comment) {
        toAdd.emplace_back(path, comment);
        panel().findChild<QPushButton*>(QStringLiteral("bAdd"))->click();
    }
    // Clicks the real "Запис" button, so the test takes the same way as the user.
    void save() { tab().UpdateButton()->click(); }
    // The value comes back as text, so the tests compare with "2" rather than 2.
    std::string count(const std::string& sql) { return SqlOne(sql); }

    QTemporaryDir dir;
    test::TFtpTestServer server{{}};
    std::unique_ptr<TfrmeOriginals> frame;
    std::vector<std::pair<fs::path, std::string>> toAdd;
    std::vector<std::string> opened, offered;
    std::string saveTo;
    TScriptedPrompt prompt;
    // Declared after the prompt it is built from, and therefore destroyed before it.
    TPromptScope scope{prompt};
};

// One original's life in order, where each step builds on the rows left by the one before: add,
// save, reopen, open, new version, hide, restore, and a refused hide.
TEST_P(OriginalsTab, AddSaveReopenHideShowAndOpenTheNewestVersion) {
    showTab();
    EXPECT_TRUE(captions().empty());
    save(); // nothing to write
    EXPECT_EQ(count("select count(*) from ORIGINALS"), "0");

    add(file("заявление.pdf", "PDF one"), "подписано");
    add(file("бележка.txt", "a note"), "");
    // The caption is the file name, followed by " - " and the comment when there is one. The files
    // are listed before they are saved.
    EXPECT_EQ(captions(), (std::vector<std::string>{"заявление.pdf - подписано", "бележка.txt"}));
    save();
    EXPECT_EQ(prompt.Calls().size(), 0u) << prompt.Last().text.toStdString();
    EXPECT_EQ(count("select count(*) from ORIGINALS where ORIGINALS_DOCID = 100 and ORIGINALS_RESID = 0 and "
                    "ORIGINALS_HIDDEN = 0 and ORIGINALS_REDACTIONTYPE = 0"),
              "2");
    EXPECT_EQ(count("select count(*) from VERSIONS where VERSIONS_EDITORID = 0"), "2");
    // Each version's file is stored as folder number / version number.
    const auto folders = SqlTexts("select VERSIONS_DIRNUM from VERSIONS order by VERSIONS_VERSIONNUMBER");
    // Both queries sort by version number, so entry i of one belongs to entry i of the other. They
    // must keep the same order.
    const auto numbers =
        SqlTexts("select VERSIONS_VERSIONNUMBER from VERSIONS order by VERSIONS_VERSIONNUMBER");
    // Fatal on failure, because the loop below indexes both lists.
    ASSERT_EQ(folders.size(), 2u);
    for (size_t i = 0; i < folders.size(); ++i)
        EXPECT_TRUE(fs::exists(server.Root() / "originals" / folders[i] / numbers[i]))
            << folders[i] << "/" << numbers[i];
    // One entry of this type for each saved original, under the permit's key.
    EXPECT_EQ(count("select count(*) from ACTIONLOG where AL_ACTIONTYPE = 2201 and AL_MASTERID = 100"), "2");

    // Reopened from the database.
    showTab();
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
    // Added to the collection directly instead of through the panel, and written by save() all the
    // same. It joins the existing original, so the versions grow from 2 to 3.
    first.AddVersion(file("заявление-2.pdf", "PDF two"), 0, "второ");
    save();
    EXPECT_EQ(count("select count(*) from VERSIONS"), "3");
    showTab();
    // The comment now comes from the newest version, but the name is still that of the first file,
    // not "заявление-2.pdf".
    EXPECT_EQ(captions()[0], "заявление.pdf - второ");
    panel().Select(0);
    panel().OpenSelected();
    // The path list keeps growing, so this second opening is entry 1.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(readFile(opened[1]), "PDF two");

    // Hiding is written at once, with its history and log entry, and needs no "Запис".
    panel().Select(1);
    // Must be queued before the click, because the question is asked while the click is handled.
    prompt.AnswerMessage(mrYes);
    panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(captions(), (std::vector<std::string>{"заявление.pdf - второ"}));
    // The column holds the full path of the chosen file, hence the leading "%" in the pattern.
    EXPECT_EQ(count("select ORIGINALS_HIDDEN from ORIGINALS where ORIGINALS_FILENAME like \"%бележка.txt\""),
              "1");
    // The history row carries the new state and user 5 from SetUp.
    EXPECT_EQ(count("select count(*) from ORIGINALS_HIST where ORIGINALS_HIDDEN = 1 and USER_ID = 5"), "1");
    EXPECT_EQ(count("select count(*) from ACTIONLOG where AL_ACTIONTYPE = 2202 and AL_MASTERID = 100"), "1");
    panel().SetShowHidden(true);
    ASSERT_EQ(captions().size(), 2u);
    // With hidden originals shown, the hidden one is back in second place.
    panel().Select(1);
    // The same button hides or restores, depending on the selected original, and its text follows
    // the selection.
    EXPECT_EQ(panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->text(),
              QStringLiteral("Възстанови"));
    prompt.AnswerMessage(mrYes);
    panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(count("select ORIGINALS_HIDDEN from ORIGINALS where ORIGINALS_FILENAME like \"%бележка.txt\""),
              "0");

    // Hiding needs the right.
    SetAccessLevel(9);
    panel().Select(1);
    // The answer is yes again, so the unchanged 0 below comes from the missing right and not from
    // a refusal.
    prompt.AnswerMessage(mrYes);
    panel().findChild<QPushButton*>(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(count("select ORIGINALS_HIDDEN from ORIGINALS where ORIGINALS_FILENAME like \"%бележка.txt\""),
              "0");
    SetAccessLevel(6);
}

// Opening a script must not reach the desktop opener. The tab asks for a place to save it and
// copies the content there.
TEST_P(OriginalsTab, AFileTheDesktopMayNotRunIsOnlyOfferedForSaving) {
    showTab();
    add(file("run.sh", "#!/bin/sh\necho hi\n"), "");
    save();
    panel().Select(0);
    // Set before opening, since the callback reads it during that call.
    saveTo = (fs::path(dir.path().toStdString()) / "saved.sh").string();
    panel().OpenSelected();
    EXPECT_TRUE(opened.empty());
    // The name offered is that of the original file, not the version number it is stored under.
    EXPECT_EQ(offered, (std::vector<std::string>{"run.sh"}));
    EXPECT_EQ(readFile(saveTo), "#!/bin/sh\necho hi\n");
}

// Originals are saved one by one, and the first failure stops the run. What was written stays
// written and the rest waits in the list for another attempt.
TEST_P(OriginalsTab, AFailureOnTheSecondOfThreeKeepsTheFirstAndListsTheRest) {
    showTab();
    add(file("one.pdf", "1"), "");
    const fs::path second = file("two.pdf", "2");
    add(second, "");
    add(file("three.pdf", "3"), "");
    // Removed only after it was added, so the failure comes during the save and not while
    // choosing.
    fs::remove(second); // its upload fails
    save();
    ASSERT_FALSE(prompt.Calls().empty());
    EXPECT_NE(prompt.Last().text.toStdString().find("Файлът не съществува"), std::string::npos);
    // One row, with the full path of the first file: neither the failed original nor the third has
    // left a row.
    EXPECT_EQ(
        SqlTexts("select ORIGINALS_FILENAME from ORIGINALS"),
        (std::vector<std::string>{(fs::path(dir.path().toStdString()) / "chosen" / "one.pdf").string()}));
    EXPECT_EQ(count("select count(*) from VERSIONS"), "1");
    // All three stay visible, so the user can see what still has to be saved.
    EXPECT_EQ(captions(), (std::vector<std::string>{"one.pdf", "two.pdf", "three.pdf"}));
    // The flags tell saved originals from waiting ones. Only the first may be marked, even though
    // all three were part of the same save.
    EXPECT_TRUE(tab().Collection()->Item(0).Stored);
    EXPECT_FALSE(tab().Collection()->Item(1).Stored);
    EXPECT_FALSE(tab().Collection()->Item(2).Stored);
    // Mended, the rest is written on the next "Запис".
    file("two.pdf", "2");
    // Forgets the earlier error, so the check after the next save sees only new messages.
    prompt.Clear();
    save();
    EXPECT_TRUE(prompt.Calls().empty());
    // Exactly three of each, so the second save did not write the first original again.
    EXPECT_EQ(count("select count(*) from ORIGINALS"), "3");
    EXPECT_EQ(count("select count(*) from VERSIONS"), "3");
}

// Checks the places where the password could show: the stored row, its history, the rights of the
// key file and the log of the settings window.
TEST_P(OriginalsTab, ThePasswordIsKeptSealedAndTheSettingsWindowNeverShowsIt) {
    const std::string stored = SqlOne("select SYS_STR from SYSTEM_STRINGS where SYS_ID = 12");
    EXPECT_TRUE(TPasswordSeal::IsSealed(stored)) << stored;
    EXPECT_EQ(stored.find(test::TFtpTestServer::kPassword), std::string::npos);
    // Earlier values stay in the history table, so a password saved there in plain text would
    // outlive the sealed one.
    for (const std::string& text : SqlTexts("select SYS_STR from SYSTEM_STRINGS_HIST where SYS_ID = 12"))
        EXPECT_EQ(text.find(test::TFtpTestServer::kPassword), std::string::npos) << text;
    // Loading must undo the seal, otherwise the login to the server would fail.
    EXPECT_EQ(LoadStorageSettings().Password, test::TFtpTestServer::kPassword);
    // Masked to the nine permission bits, the key file must be exactly 0600, readable and writable
    // by its owner alone.
    EXPECT_EQ(fs::status(PasswordKeyFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    TFTPSettingsForm form;
    // The form is given no settings here, so it has to connect with the saved ones, password
    // included.
    EXPECT_TRUE(form.Test()) << prompt.Last().text.toStdString();
    EXPECT_TRUE(form.Log().contains(QStringLiteral("PASS **********")));
    EXPECT_FALSE(form.Log().contains(QString::fromLatin1(test::TFtpTestServer::kPassword)));
    const QByteArray shots = qgetenv("VENDARIA_SHOTS_DIR");
    // One dialect is enough for the pictures, as each run would write the same file names.
    if (!shots.isEmpty() && GetParam().dialect == 1) {
        form.show();
        QTest::qWait(200);
        form.grab().save(QString::fromUtf8(shots) + "/ftp-settings.png");
        // The scanner window is built here only to be photographed, with made-up settings and no
        // checks on it.
        TScanSettings scan;
        scan.Driver = static_cast<int>(TScanDriver::Twain);
        scan.ScannerName = "test:0";
        TScanSettsForm scanner(scan);
        scanner.show();
        QTest::qWait(200);
        scanner.grab().save(QString::fromUtf8(shots) + "/scanner-settings.png");
    }
}

VENDARIA_INSTANTIATE_SERVER_TESTS(OriginalsTab);

} // namespace
