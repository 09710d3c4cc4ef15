// The pick list on each server: the chosen row's key through OK, Enter and a double click,
// 0 for Escape and for an empty result (no window then), -1 for "Нов", the key column hidden
// and the others titled, and typed values bound rather than spliced.

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "data/SimpleManager.h"
#include "search/picklist/TfrmSearch.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class PickList : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        exec("delete from FIRMS");
        exec("insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (1, 'Алфа', '831641791')");
        exec("insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (2, 'Бета', '831641792')");
        exec("insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (3, 'Гама', '123456786')");
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, false);
    }
    // Runs the action on the pick list once it is shown modally; counts the windows seen.
    void onPickList(std::function<void(TfrmSearch&)> action) {
        QTimer::singleShot(0, [this, action] {
            if (auto* w = qobject_cast<TfrmSearch*>(QApplication::activeModalWidget())) {
                ++shown;
                action(*w);
            }
        });
    }
    int shown = 0;
    const std::string statement =
        "select f_id, f_name, f_bulstat from firms where AClearStr(f_bulstat) starting :P "
        "order by f_id";
    const QStringList captions{QStringLiteral("Име"), QStringLiteral("Булстат")};
};

} // namespace

TEST_P(PickList, ReturnsTheChosenKeyOrZero) {
    // OK on the second row; the window shows the captions given and hides the key.
    onPickList([](TfrmSearch& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Подобни търговци"));
        EXPECT_EQ(w.OkButton()->text(), QStringLiteral("Избор"));
        EXPECT_EQ(w.CancelButton()->text(), QStringLiteral("Като нов"));
        EXPECT_FALSE(w.NewButton()->isVisible());
        EXPECT_TRUE(w.Grid()->isColumnHidden(0));
        EXPECT_EQ(w.Grid()->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Име"));
        EXPECT_EQ(w.Grid()->Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Булстат"));
        w.Grid()->SetCurrentRecord(1, 1);
        w.OkButton()->click();
    });
    EXPECT_EQ(PickFromList(nullptr, QStringLiteral("Подобни търговци"), statement, {{"P", Value("8316")}},
                           captions, QStringLiteral("Избор"), QStringLiteral("Като нов")),
              2);

    // Enter on the grid takes the focused row; Escape gives 0; empty captions keep the design ones.
    onPickList([](TfrmSearch& w) {
        EXPECT_EQ(w.OkButton()->text(), QStringLiteral("ОК"));
        QTest::keyClick(w.Grid(), Qt::Key_Return);
    });
    EXPECT_EQ(PickFromList(nullptr, {}, statement, {{"P", Value("8316")}}, captions), 1);
    onPickList([](TfrmSearch& w) { QTest::keyClick(w.Grid(), Qt::Key_Escape); });
    EXPECT_EQ(PickFromList(nullptr, {}, statement, {{"P", Value("8316")}}, captions), 0);
    EXPECT_EQ(shown, 3);

    // No rows: no window, 0. A value with quotes is only a value.
    onPickList([](TfrmSearch& w) { w.OkButton()->click(); });
    EXPECT_EQ(PickFromList(nullptr, {}, statement, {{"P", Value("9\" or \"1\"=\"1")}}, captions), 0);
    EXPECT_EQ(shown, 3);
    QApplication::processEvents();
}

TEST_P(PickList, PlacedVariantGivesMinusOneForNew) {
    onPickList([](TfrmSearch& w) {
        EXPECT_TRUE(w.NewButton()->isVisible());
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(w.geometry(), QRect(10, 20, 300, 150));
        w.NewButton()->click();
    });
    EXPECT_EQ(PickFromListAt(nullptr, {}, statement, {{"P", Value("1")}}, captions, QStringLiteral("Да"),
                             QStringLiteral("Отказ"), true, false, 10, 20, 300, 150),
              -1);
    onPickList([](TfrmSearch& w) { w.CancelButton()->click(); });
    EXPECT_EQ(PickFromListAt(nullptr, {}, statement, {{"P", Value("1")}}, captions, {}, {}, true, true, 10,
                             20, 300, 150),
              0);
    EXPECT_EQ(shown, 2);
}

TEST_P(PickList, OkIsDisabledWithoutRows) {
    TfrmSearch w;
    EXPECT_EQ(w.Load(statement, {{"P", Value("7")}}, captions), 0);
    EXPECT_FALSE(w.OkButton()->isEnabled());
    EXPECT_EQ(w.FocusedKey(), 0);
    // Captions title the columns in order; a column never shows its raw name.
    EXPECT_EQ(w.Load(statement, {{"P", Value("1")}},
                     {QStringLiteral("Име"), QStringLiteral("Б"), QStringLiteral("X")}),
              1);
    EXPECT_TRUE(w.OkButton()->isEnabled());
    EXPECT_EQ(w.FocusedKey(), 3);
    EXPECT_EQ(w.Grid()->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Име"));
}

VENDARIA_INSTANTIATE_SERVER_TESTS(PickList);
