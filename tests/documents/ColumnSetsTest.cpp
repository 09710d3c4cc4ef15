// The user's column sets of a register: numbering after a delete, the stored text, a failed
// save that leaves no transaction behind, and the editor "Настройка на полета" driven as a
// user drives it (new set, fields added, moved and removed, saved, deleted), with a column
// gone from the catalogue dropped and case-only duplicate titles refused.

#include "data/SimpleDatabase.h"
#include "documents/TfrmSearchTemplates.h"
#include "documents/TfrmeSearchFields.h"
#include "tests/documents/RegisterTest.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace vendaria {
namespace {

constexpr int kPermitsRegister = 6;
constexpr int kUser = 5;

class ColumnSets : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        if (HasFatalFailure())
            return;
        SqlExec("delete from SEARCHTUNE");
        TfrmeSearchFields::SetCatalogueSource([](int type) {
            EXPECT_EQ(type, 0) << "permits";
            return std::vector<std::string>{"--Разрешително--", "@L_NO@ - Номер", "@L_DATE@ - Дата",
                                            "--Търговец--",     "@F_NAME@ - Име", "@F_BULSTAT@ - ЕИК"};
        });
    }
    void TearDown() override {
        TfrmeSearchFields::SetCatalogueSource({});
        RegisterTest::TearDown();
    }
    static std::string stored(int number) {
        return SqlOne(
            "select SEARCHTUNE_BLOB from SEARCHTUNE where SEARCHTUNE_REG = 6 and SEARCHTUNE_USER = 5 "
            "and SEARCHTUNE_NUM = " +
            std::to_string(number));
    }
    static QStringList rows(QTreeWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    }
    static void select(QTreeWidget* list, const QString& caption) {
        const auto found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        list->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }
};

TEST_P(ColumnSets, NumbersTextAndFailedSave) {
    EXPECT_EQ(TSearchTune::Save(kPermitsRegister, kUser, "L_NO;", "Първи", -1), 1);
    EXPECT_EQ(TSearchTune::Save(kPermitsRegister, kUser, "", "Втори", -1), 2);
    EXPECT_EQ(TSearchTune::Save(kPermitsRegister, kUser, "L_NO;F_NAME;", "Трети", -1), 3);
    EXPECT_EQ(stored(2), "") << "an empty set stores an empty text";
    TSearchTune::Delete(kPermitsRegister, kUser, 2);
    EXPECT_EQ(TSearchTune::Save(kPermitsRegister, kUser, "F_NAME;", "Четвърти", -1), 4);
    // An existing number is updated in place.
    EXPECT_EQ(TSearchTune::Save(kPermitsRegister, kUser, "L_DATE;", "Първи", 1), 1);
    EXPECT_EQ(stored(1), "L_DATE;");
    EXPECT_EQ(SqlOne("select count(*) from SEARCHTUNE"), "3");
    // Another user's and another register's sets are apart.
    EXPECT_EQ(TSearchTune::Save(4, kUser, "TP_NO;", "Първи", -1), 1);
    EXPECT_EQ(TSearchTune::List(kPermitsRegister, kUser).size(), 3u);
    EXPECT_TRUE(TSearchTune::List(kPermitsRegister, 6).empty());

    // A failed write (a title longer than the column) rolls its transaction back: later saves
    // are committed again.
    const std::string tooLong(150, 'x');
    EXPECT_ANY_THROW(TSearchTune::Save(kPermitsRegister, kUser, "L_NO;", tooLong, -1));
    EXPECT_FALSE(SharedManager()->Database().InTransaction());
    EXPECT_EQ(TSearchTune::Save(kPermitsRegister, kUser, "L_NO;", "Пети", -1), 5);
    EXPECT_FALSE(SharedManager()->Database().InTransaction());
    EXPECT_EQ(
        SqlOne("select SEARCHTUNE_TITLE from SEARCHTUNE where SEARCHTUNE_NUM = 5 and SEARCHTUNE_REG = 6"),
        "Пети");
}

TEST_P(ColumnSets, EditorBuildsSavesAndDeletesSets) {
    // A stored set naming a column the catalogue no longer has.
    TSearchTune::Save(kPermitsRegister, kUser, "F_NAME;L_OLD;l_no;", "Стар", -1);
    TfrmSearchTemplates w(kPermitsRegister, kUser);
    w.show();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Разрешителни")));
    EXPECT_EQ(rows(w.lvFields), (QStringList{"Номер", "Дата", "Име", "ЕИК"})) << "group lines are no fields";
    EXPECT_EQ(w.lvFields->topLevelItem(2)->text(1), QStringLiteral("Търговец"));
    EXPECT_EQ(rows(w.lvTemplate), (QStringList{"Име", "Номер"})) << "the lost column dropped, case ignored";

    // A new set: a blank name and a case-only duplicate are refused.
    prompt.AnswerInput(true, QStringLiteral("   "));
    w.btnNew->click();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Моля въведете валиден текст за име на комплект!!!"));
    prompt.AnswerInput(true, QStringLiteral("стар"));
    w.btnNew->click();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Вече има подобен комплект в списъка!!!"));
    prompt.AnswerInput(true, QStringLiteral("  Кратък "));
    w.btnNew->click();
    EXPECT_EQ(w.cbTitle->currentText(), QStringLiteral("Кратък"));
    EXPECT_TRUE(rows(w.lvTemplate).isEmpty());
    EXPECT_EQ(SqlOne("select count(*) from SEARCHTUNE"), "1") << "nothing stored before Запис";

    // Right with nothing chosen warns; fields are added, moved and removed.
    w.lvFields->clearSelection();
    w.btnRight->click();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Изберете поле от ляво за да го добавите в шаблона!!!"));
    for (const char* caption : {"Номер", "ЕИК", "Дата"}) {
        select(w.lvFields, QString::fromUtf8(caption));
        w.btnRight->click();
    }
    select(w.lvTemplate, QStringLiteral("Дата"));
    w.btnUp->click();
    w.btnUp->click();
    w.btnUp->click(); // already first: stays
    EXPECT_EQ(rows(w.lvTemplate), (QStringList{"Дата", "Номер", "ЕИК"}));
    select(w.lvTemplate, QStringLiteral("ЕИК"));
    w.btnLeft->click();
    EXPECT_EQ(w.ColumnText(), "L_DATE;L_NO;");
    w.btnSave->click();
    EXPECT_EQ(stored(2), "L_DATE;L_NO;");
    EXPECT_EQ(w.cbTitle->currentText(), QStringLiteral("Кратък"));
    EXPECT_EQ(rows(w.lvTemplate), (QStringList{"Дата", "Номер"}));

    // Saving the old set again drops the lost column for good.
    w.cbTitle->setCurrentIndex(w.cbTitle->findText(QStringLiteral("Стар")));
    w.btnSave->click();
    EXPECT_EQ(stored(1), "F_NAME;L_NO;");

    // A failed save (a name longer than the column) keeps the lists and the unsaved name.
    prompt.AnswerInput(true, QString(150, QLatin1Char('x')));
    w.btnNew->click();
    select(w.lvFields, QStringLiteral("Дата"));
    w.btnRight->click();
    w.btnSave->click();
    EXPECT_EQ(prompt.Last().type, mtError);
    EXPECT_EQ(rows(w.lvTemplate), (QStringList{"Дата"}));
    EXPECT_EQ(w.cbTitle->count(), 3);
    EXPECT_FALSE(SharedManager()->Database().InTransaction());
    EXPECT_EQ(SqlOne("select count(*) from SEARCHTUNE"), "2");

    // A refused delete keeps the set; a delete removes it and shows the first one left.
    w.cbTitle->setCurrentIndex(w.cbTitle->findText(QStringLiteral("Стар")));
    prompt.AnswerMessage(mrNo);
    w.btnDelete->click();
    EXPECT_EQ(SqlOne("select count(*) from SEARCHTUNE"), "2");
    prompt.AnswerMessage(mrYes);
    w.btnDelete->click();
    EXPECT_EQ(SqlOne("select count(*) from SEARCHTUNE where SEARCHTUNE_NUM = 1"), "0");
    EXPECT_EQ(w.cbTitle->count(), 2);
    EXPECT_EQ(w.cbTitle->currentText(), QStringLiteral("Кратък"));
    EXPECT_EQ(rows(w.lvTemplate), (QStringList{"Дата", "Номер"})) << "the first set left is shown";
}

TEST_P(ColumnSets, FramesEditButtonOpensTheEditorAndReadsTheSetsAgain) {
    TfrmeSearchFields frame;
    frame.Setup(kPermitsRegister, kUser);
    EXPECT_EQ(frame.cbTitle->count(), 0);
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmSearchTemplates*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        prompt.AnswerInput(true, QStringLiteral("Кратък"));
        editor->btnNew->click();
        select(editor->lvFields, QStringLiteral("Номер"));
        editor->btnRight->click();
        editor->btnSave->click();
        edited = true;
        editor->accept();
    });
    frame.btnEditFields->click();
    EXPECT_TRUE(edited);
    ASSERT_EQ(frame.cbTitle->count(), 1);
    EXPECT_EQ(frame.cbTitle->currentText(), QStringLiteral("Кратък"));
    EXPECT_EQ(stored(1), "L_NO;");
}

VENDARIA_INSTANTIATE_SERVER_TESTS(ColumnSets);

} // namespace
} // namespace vendaria
