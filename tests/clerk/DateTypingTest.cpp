// Dates as clerks type them, on a shown window with key presses: whole dates over the
// selection in every form clerks use, a digit into the part under the cursor, refusals at the
// field (no date, outside the bounds) that keep the date, Escape taking the typing back, and
// the calendar and Qt's own texts in Bulgarian.

#include "controls/QtLanguage.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "tests/clerk/ClerkShots.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class DateTyping : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        picker = new TSLDateTimePicker;
        other = new QLineEdit;
        layout->addWidget(picker);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->SetDate(QDate(2026, 12, 14));
        picker->setFocus();
    }
    QLineEdit* edit() const { return picker->findChild<QLineEdit*>(); }
    // Selects the whole field, as a clerk does with a click and Ctrl+A, and types.
    void typeOver(const QString& text) {
        picker->setFocus();
        edit()->selectAll();
        QTest::keyClicks(picker, text);
    }

    QWidget window;
    TSLDateTimePicker* picker = nullptr;
    QLineEdit* other = nullptr;
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

TEST_F(DateTyping, WholeDatesInTheFormsClerksType) {
    QSignalSpy changed(picker, &TSLDateTimePicker::Changed);
    struct Case {
        const char* typed;
        QDate expected;
        bool leave; // taken when the field is left, not by itself
    } cases[] = {
        {"01.01.2031", QDate(2031, 1, 1), false},  {"1.1.2031", QDate(2031, 1, 1), false},
        {"01012031", QDate(2031, 1, 1), false},    {"5/3/2027", QDate(2027, 3, 5), false},
        {"29.02.2024", QDate(2024, 2, 29), false}, {"1.1.31", QDate(2031, 1, 1), true},
        {"150630", QDate(2030, 6, 15), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->SetDate(QDate(2026, 12, 14));
        typeOver(QString::fromLatin1(c.typed));
        if (c.leave)
            QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->Date(), c.expected);
        EXPECT_EQ(edit()->text(), c.expected.toString(QStringLiteral("dd.MM.yyyy")));
    }
    EXPECT_EQ(changed.count(), static_cast<int>(std::size(cases)));
    EXPECT_TRUE(prompt.Calls().empty());
    test::SaveShot(&window, QStringLiteral("dates-typed"));
}

TEST_F(DateTyping, ADigitGoesIntoThePartUnderTheCursor) {
    edit()->deselect();
    edit()->setCursorPosition(0); // the day
    QTest::keyClicks(picker, QStringLiteral("01"));
    EXPECT_EQ(picker->Date(), QDate(2026, 12, 1));
    edit()->deselect();
    edit()->setCursorPosition(4); // the month
    QTest::keyClicks(picker, QStringLiteral("03"));
    EXPECT_EQ(picker->Date(), QDate(2026, 3, 1));
}

TEST_F(DateTyping, NoDateOrOutsideTheBoundsIsRefusedAtTheField) {
    picker->SetMaxDate(QDate(2030, 12, 31));
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"32.01.2026", "„32.01.2026“ не е дата! Въведете датата във вида дд.мм.гггг."},
        {"31.02.2026", "„31.02.2026“ не е дата! Въведете датата във вида дд.мм.гггг."},
        {"1.1", "„1.1“ не е дата! Въведете датата във вида дд.мм.гггг."},
        {"01.01.2031", "Датата трябва да е между 14.09.1752 и 31.12.2030!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompt.Clear();
        typeOver(QString::fromLatin1(c.typed));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->Date(), QDate(2026, 12, 14));
        EXPECT_EQ(edit()->text(), QStringLiteral("14.12.2026"));
        ASSERT_EQ(prompt.Calls().size(), 1u);
        EXPECT_EQ(prompt.Last().text, QString::fromUtf8(c.message));
    }
    // Escape takes the typing back without a word; Backspace takes back a character.
    prompt.Clear();
    typeOver(QStringLiteral("01.0"));
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_EQ(edit()->text(), QStringLiteral("14.12.2026"));
    typeOver(QStringLiteral("02.033"));
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClicks(picker, QStringLiteral(".2027"));
    EXPECT_EQ(picker->Date(), QDate(2027, 3, 2));
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(DateTyping, CalendarAndQtTextsAreBulgarian) {
    ASSERT_TRUE(InstallQtLanguage()) << "Qt's Bulgarian catalogue is not installed";
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().monthName(1), QStringLiteral("януари"));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    // Qt's own texts: the line edit's context menu.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Отмяна"));
    picker->setCalendarPopup(true);
    QTest::keyClick(picker, Qt::Key_F4); // opens the calendar
    if (calendar->isVisible())
        test::SaveShot(calendar->window(), QStringLiteral("dates-calendar"));
}

} // namespace
