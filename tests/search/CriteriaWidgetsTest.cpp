// The match-mode button and the reset of a criteria panel.

#include "search/CriteriaWidgets.h"

#include "controls/ComboBoxNew.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Widgets can be created only while a QApplication exists. Google Test calls SetUp before the
// first test and TearDown after the last, so one application serves all tests and is destroyed
// before static objects are.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Must run before the QApplication is constructed, which is when the platform is chosen. A
        // value already set in the environment is respected.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and uses argv for its whole lifetime, so these
        // cannot be ordinary locals.
        static int argc = 1;
        static char name[] = "test_search_criteria";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registered during static initialisation, before the tests run. Google Test takes ownership of
// the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

// Three clicks lead through containing and equal back to starting. The text state is written as
// "CONTAINING", while restoring also accepts the identifier form "scEqual".
TEST(MatchModeButton, ClicksCycleAndStoredTextRestores) {
    TNewB button;
    EXPECT_EQ(button.width(), 24);
    EXPECT_EQ(button.sc3State(), scStarting);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Започващ"));
    button.click();
    EXPECT_EQ(button.sc3State(), scContaining);
    EXPECT_EQ(button.sc3TextState(), QStringLiteral("CONTAINING"));
    button.click();
    EXPECT_EQ(button.toolTip(), QStringLiteral("Точно съвпадение"));
    button.click();
    EXPECT_EQ(button.sc3State(), scStarting);
    button.SetSc3TextState(QStringLiteral("scEqual"));
    EXPECT_EQ(button.sc3State(), scEqual);
}

// The controls sit in a group box inside the form, so the reset has to descend from the form to
// reach them. The first call also locks the controls and the second unlocks them.
TEST(ClearCriteria, ResetsEveryKindOfControlInNestedPanels) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* group = new QGroupBox(&form);
    layout->addWidget(group);
    auto* inner = new QVBoxLayout(group);
    auto* edit = new QLineEdit(QStringLiteral("Иван"), group);
    auto* kept = new QLineEdit(QStringLiteral("keep"), group);
    // The tag -1 excludes a control from the reset, so this text must survive.
    SetControlTag(kept, -1);
    auto* button = new TNewB(group);
    button->SetSc3State(scEqual);
    auto* range = new QComboBox(group);
    FillDateRangeCombo(range, false);
    range->setCurrentIndex(3);
    auto* codes = new QComboBox(group);
    codes->addItems({QStringLiteral("София"), QStringLiteral("Пловдив")});
    codes->setCurrentIndex(1);
    auto* own = new TComboBoxNew(group);
    own->AddItem(4, QStringLiteral("Варна"));
    own->SetItemIndex(0);
    auto* check = new QCheckBox(group);
    check->setChecked(true);
    int clicks = 0;
    // Qt does not emit clicked for setChecked, so the counter shows that the reset goes through a
    // real click and handlers attached to the box run.
    QObject::connect(check, &QCheckBox::clicked, [&clicks] { ++clicks; });
    auto* picker = new QDateEdit(QDate(2001, 1, 1), group);
    auto* memo = new QPlainTextEdit(QStringLiteral("бележка"), group);
    auto* list = new QListWidget(group);
    list->addItem(QStringLiteral("x"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{edit, kept, button, range, codes, own, check, picker, memo, list})
        inner->addWidget(w);

    ClearCriteria(&form, true, {.clearLists = false, .filterType = 2});

    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(kept->text(), QStringLiteral("keep"));
    EXPECT_EQ(button->sc3State(), scStarting);
    // A date range combo returns to its first entry, whereas the ordinary combo below ends with no
    // selection.
    EXPECT_EQ(range->currentIndex(), 0);
    EXPECT_EQ(codes->currentIndex(), -1);
    EXPECT_EQ(codes->count(), 2); // lists are kept unless the setting says otherwise
    // The tooltip colour marks the locked combo; the second call brings back the normal base
    // colour.
    EXPECT_EQ(codes->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(own->ItemIndex(), -1);
    EXPECT_TRUE(own->ReadOnly());
    EXPECT_EQ(own->FilterType(), 2);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(clicks, 1);
    // A disabled button ignores click(), so the box has to be cleared before it is disabled.
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(picker->date(), QDate::currentDate());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    // The list widget is emptied even though clearLists is false; that setting governs the combo
    // entries.
    EXPECT_EQ(list->count(), 0);

    ClearCriteria(&form, false, {.clearLists = true});
    EXPECT_EQ(codes->count(), 0);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(codes->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

// The index of the chosen entry serves as the range kind, so index 4 gives the condition from the
// first day onwards. The full list has six entries, for kinds 0 to 5.
TEST(DateRangeCombo, OnlyATaggedComboGivesACondition) {
    QComboBox single;
    FillDateRangeCombo(&single, true);
    EXPECT_EQ(single.count(), 2);
    QComboBox combo;
    FillDateRangeCombo(&combo, false);
    ASSERT_EQ(combo.count(), 6);
    combo.setCurrentIndex(4);
    TParamNamer names;
    const Date d = Date::fromYmd(2024, 1, 1);
    EXPECT_EQ(MakeDateCondition(&combo, "S", "E", d, d, names).text, " and  (S >= :S_1) ");
    // Index 4 is still selected, but with the tag at 0 the combo no longer counts as a date range
    // and yields nothing.
    SetControlTag(&combo, 0);
    EXPECT_TRUE(MakeDateCondition(&combo, "S", "E", d, d, names).empty());
}
