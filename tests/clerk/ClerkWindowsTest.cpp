// The register windows as a clerk works them, shown on the screen and driven with keys: Enter
// in a criteria field searches (permits and firms), and the result columns are as wide as what
// they hold, keep a width the clerk gives them, and never show a column name as a title.

#include "controls/ComboBoxNew.h"
#include "controls/Cp1251Validator.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "controls/TextFieldGuard.h"
#include "data/SimpleManager.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeLicence.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmRegFirms.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/clerk/ClerkShots.h"
#include "tests/documents/RegisterTest.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Gives each case emptied registers and small code lists, and replaces the stored column widths by
// a map. Cases build a window, fill it through addPermit or SavePerson, show it and then send real
// key and mouse events to its widgets.
class ClerkWindows : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the statements below would run with no usable database.
        if (HasFatalFailure())
            return;
        // The statements run in this order: the registers are emptied before the code lists, then
        // four lists get one row with id 1. addPermit selects these rows with SetIdx(1), so the
        // ids must stay in step.
        for (const char* sql :
             {"delete from LICENSES", "delete from OBJECTOWNER", "delete from OBJECTS", "delete from FIRMS",
              "delete from UL_KL", "delete from OBJTYPE_NOM", "delete from CITY_KL",
              "delete from LCSTYPE_NOM", "delete from NUMKINDDOC_NOM", "delete from USERRIGHTS",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Александровска\")",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, "
              "\"Разрешително за търговия на дребно с хранителни стоки\")"})
            SqlExec(sql);
        // Comes after the inserts, so that the lists loaded for the drop-downs contain the new
        // rows.
        LoadCodeLists();
        // Widths are kept in the fixture's map instead of lasting settings, so no case depends on
        // an earlier run. An unknown key gives 0, meaning no width is remembered.
        TDBHintGrid::SetWidthMemory({[this](const QString& key) { return widths.value(key, 0); },
                                     [this](const QString& key, int width) { widths[key] = width; }});
    }
    void TearDown() override {
        // Both callbacks hold a pointer to this fixture and must be gone before it is destroyed,
        // or a grid could call into freed memory.
        TDBHintGrid::SetWidthMemory({});
        RegisterTest::TearDown();
    }
    // Fills the add frame as a clerk would and returns what AddNew gives, a key above 0 when the
    // permit was stored. Repeated calls save the same holder, while the site's name and street
    // number follow the permit number: "РТ-7" gives the site "Магазин РТ-7" at number "7".
    int addPermit(TfrmRegister& w, const QString& number) {
        const TSavedPerson holder =
            TCommonDB::SavePerson("Търговска Алфа ООД", "082 111", 0, 0, true, "121212121");
        // A cast to a reference throws std::bad_cast when the frame is of another type, so no null
        // check is needed.
        auto& f = dynamic_cast<TfrmeLicence&>(*w.AddFrame());
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Търговска Алфа ООД (121212121)"), holder.key);
        f.frmeObject1->TypeCombo()->SetIdx(1);
        f.frmeObject1->CityCombo()->SetIdx(1);
        f.frmeObject1->StreetCombo()->SetIdx(1);
        f.frmeObject1->NameEdit()->setText(QStringLiteral("Магазин ") + number);
        f.frmeObject1->StreetNumberEdit()->setText(number.right(1));
        f.cbLcsType->SetIdx(1);
        f.edLicNum->setText(number);
        f.dtpLicDateFrom->SetDate(QDate(2024, 3, 1));
        return w.AddNew();
    }
    // Waits until the window system has really exposed the window, since focus, visibility and
    // geometry are not dependable before that. The ASSERT leaves only this helper; the calling
    // case goes on, though it is marked as failed.
    static void show(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QMap<QString, int> widths;
};

// Two permits of the same type are stored, so the search by number must find one and the search by
// type both. The later steps use the same result grid, which therefore has to hold the type
// column.
TEST_P(ClerkWindows, EnterInACriteriaFieldSearchesPermits) {
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    w->resize(1100, 700);
    ASSERT_GT(addPermit(*w, QStringLiteral("РТ-7")), 0)
        << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
    ASSERT_GT(addPermit(*w, QStringLiteral("РТ-8")), 0);
    show(*w);
    // The criteria tab is brought to the front first, because a widget on a hidden page cannot
    // take the keyboard focus.
    w->Pages()->setCurrentWidget(w->tsSearch);
    auto& criteria = dynamic_cast<TfrmeSrchLicence&>(*w->Criteria());
    QLineEdit* number = criteria.edSrchNum.edit;
    number->setFocus();
    test::TypeText(number, QStringLiteral("РТ-7"));
    test::SaveShot(w.get(), QStringLiteral("permits-criteria-typed"));
    // Key_Return is the main Enter key; the drop-down below is tried with Key_Enter, the one on
    // the number pad, so both are covered.
    QTest::keyClick(number, Qt::Key_Return);
    ASSERT_EQ(w->Results().RecordCount(), 1)
        << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
    EXPECT_TRUE(w->tsSearchResult->isVisible());

    // Enter in a drop-down criterion searches too (the type: both permits).
    w->ClearSearch();
    criteria.cbSrchType->SetIdx(1);
    criteria.cbSrchType->setFocus();
    QTest::keyClick(criteria.cbSrchType, Qt::Key_Enter);
    ASSERT_EQ(w->Results().RecordCount(), 2);

    // The result columns: the long type fits, no title is cut, none is a column name.
    QTest::qWait(50);
    TDBHintGrid* grid = w->ResultGrid();
    const QFontMetrics metrics = grid->fontMetrics();
    int typeColumn = -1;
    for (int c = 0; c < grid->Model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        // The title is measured with the header's own font, which may differ from the font of the
        // cells.
        const QString title = grid->Model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(title))
            << title.toStdString();
        // Matches capitals and digits joined by an underscore, such as LT_TEXT, which is how a
        // database column would look if it had no title of its own.
        EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("^[A-Z][A-Z0-9]*_[A-Z0-9_]+$"))))
            << title.toStdString();
        // The type column is found by the content of the first row rather than by a fixed
        // position, so a change in the column order does not break the test.
        if (grid->Model()
                ->data(grid->Model()->index(0, c))
                .toString()
                .startsWith(QStringLiteral("Разрешително за")))
            typeColumn = c;
    }
    ASSERT_GE(typeColumn, 0);
    const QString type = QStringLiteral("Разрешително за търговия на дребно с хранителни стоки");
    // The expected width is the text's width plus 12 pixels, cut off at kMaxColumnWidth: a text of
    // 300 pixels gives 312 unless the limit is lower.
    EXPECT_EQ(grid->columnWidth(typeColumn),
              std::min(metrics.horizontalAdvance(type) + 12, TDBHintGrid::kMaxColumnWidth));
    test::SaveShot(w.get(), QStringLiteral("permits-results-columns"));

    // A width the clerk drags on the title's edge is kept for the next search.
    QHeaderView* header = grid->horizontalHeader();
    // The last pixel of the section, where the header lets its edge be dragged. A section that
    // starts at 100 and is 200 wide gives 100 + 200 - 1 = 299.
    const int edge = header->sectionViewportPosition(typeColumn) + header->sectionSize(typeColumn) - 1;
    const int y = header->height() / 2;
    // A header is a scroll area, so the mouse events go to its viewport and use the viewport's
    // coordinates.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge - 80, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 80, y));
    const int dragged = grid->columnWidth(typeColumn);
    // The drag must have made the column narrower than its automatic width, otherwise the last
    // check could not tell a remembered width from a newly computed one.
    ASSERT_LT(dragged, std::min(metrics.horizontalAdvance(type) + 12, TDBHintGrid::kMaxColumnWidth));
    EXPECT_EQ(widths.value(grid->WidthKey(typeColumn)), dragged);
    // Searching again fills the grid anew, which is when the automatic width could replace the
    // dragged one.
    ASSERT_TRUE(w->Search());
    QTest::qWait(50);
    EXPECT_EQ(grid->columnWidth(typeColumn), dragged);
}

// The second firm matters: exactly one row shows that the typed name was used as a filter and not
// merely that a search took place.
TEST_P(ClerkWindows, EnterInACriteriaFieldSearchesFirms) {
    TCommonDB::SavePerson("Търговска Алфа ООД", "082 111", 0, 0, true, "121212121");
    TCommonDB::SavePerson("Бета ЕООД", "082 222", 0, 0, true, "131313131");
    TfrmRegFirms w(nullptr, true, false, false, 0, QStringLiteral("Регистър на търговците"));
    show(w);
    w.SearchName()->setFocus();
    test::TypeText(w.SearchName(), QStringLiteral("Бета"));
    QTest::keyClick(w.SearchName(), Qt::Key_Return);
    EXPECT_EQ(w.Results().RecordCount(), 1);
    test::SaveShot(&w, QStringLiteral("firms-enter-searched"));
}

TEST_P(ClerkWindows, TextFieldsRefuseWhatTheirColumnCannotHold) {
    // Installed before the windows are made, so that their fields are guarded from the first key
    // on.
    InstallTextFieldGuard();
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    show(*w);
    auto& f = dynamic_cast<TfrmeLicence&>(*w->AddFrame());
    // A comment longer than its column, pasted: refused whole, with the limit said.
    f.edComment->setFocus();
    // 5000 letters against a limit of 1000. The field stays empty afterwards, so the paste is not
    // shortened to fit, and the short text typed next shows that the field still works.
    QApplication::clipboard()->setText(QString(5000, QChar(0x0430)));
    QTest::keyClick(f.edComment, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edComment->text(), QString());
    ASSERT_FALSE(prompt.Calls().empty());
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Текстът е твърде дълъг: полето приема най-много 1000 знака!"));
    test::TypeText(f.edComment, QStringLiteral("Бележка"));
    EXPECT_EQ(f.edComment->text(), QStringLiteral("Бележка"));
    test::SaveShot(w.get(), QStringLiteral("permit-comment-too-long"));

    // A firm's name with a character code page 1251 cannot hold: refused as it is typed.
    TfrmRegFirms firms(nullptr, true, false, false, 0, QStringLiteral("Регистър на търговците"));
    show(firms);
    ASSERT_TRUE(firms.NewParty());
    firms.NameEdit()->setFocus();
    // Drops the earlier message about the length, so that the count of one below belongs to the
    // refused character alone.
    prompt.Clear();
    // Each character arrives as its own key press, so just the Ω is turned away and the letters on
    // both sides of it remain.
    test::TypeText(firms.NameEdit(), QStringLiteral("Алфа\u03A9 ООД"));
    EXPECT_EQ(firms.NameEdit()->text(), QStringLiteral("Алфа ООД"));
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Last().text, Cp1251WarningText(U'\u03A9'));
    // The comment (240 characters) refuses a longer paste and keeps what it had.
    test::TypeText(firms.CommentEdit(), QStringLiteral("Стар клиент"));
    // 300 letters are over the limit of 240 by themselves; the text typed before must survive the
    // refused paste unchanged.
    QApplication::clipboard()->setText(QString(300, QChar(0x0431)));
    firms.CommentEdit()->setFocus();
    QTest::keyClick(firms.CommentEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(firms.CommentEdit()->toPlainText(), QStringLiteral("Стар клиент"));
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Текстът е твърде дълъг: полето приема най-много 240 знака!"));
    test::SaveShot(&firms, QStringLiteral("firm-name-cp1251"));
}

TEST_P(ClerkWindows, QuickMenuStaysBesideTheViewTabOnly) {
    // Switched on before the window is created and emptied at the end, because the hook belongs to
    // the whole process and other cases would get the menu too.
    RegisterHooks().quickMenu = [] { return true; };
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    // At x = 220 a width of 1000 ends at 1220, which leaves 60 pixels on the right of the screen
    // and 220 on the left.
    w->resize(1000, 650);
    show(*w);
    w->move(220, 40); // no room on the right of a 1280-pixel screen, room on the left
    const int key = addPermit(*w, QStringLiteral("РТ-9"));
    ASSERT_GT(key, 0);
    w->ShowDocument(key);
    ASSERT_TRUE(TfrmQuickMenu::Exists());
    TfrmQuickMenu& menu = TfrmQuickMenu::Instance();
    EXPECT_TRUE(menu.isVisible());
    // frameGeometry includes the title bar and borders, so the menu may not cover even the frame
    // of the register window.
    EXPECT_FALSE(menu.frameGeometry().intersects(w->frameGeometry()));
    test::SaveShot(w.get(), QStringLiteral("quick-menu-view-tab"));
    // "Нов" takes the window to the add tab: the menu goes with the view tab.
    w->btnNew->click();
    EXPECT_EQ(w->Pages()->currentWidget(), w->tsAdd);
    EXPECT_FALSE(menu.isVisible());
    RegisterHooks().quickMenu = nullptr;
}

VENDARIA_INSTANTIATE_SERVER_TESTS(ClerkWindows);

} // namespace
