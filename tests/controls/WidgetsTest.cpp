// The navigator's captions, the group box and the date picker.

#include "ControlsTestUtil.h"
#include "controls/BetterGroupBox.h"
#include "controls/BetterNavigator.h"
#include "controls/SLDateTimePicker.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::testing;

TEST(BetterNavigator, CaptionsHintsAndEnabledButtons) {
    TBetterNavigator nav;
    const QStringList captions{"Първи",     "Предишен",    "Следващ", "Последен", "Вмъкване",
                               "Изтриване", "Редактиране", "Запис",   "Отказ",    "Обновяване"};
    const QStringList hints = TBetterNavigator::DefaultHints();
    // The enum values double as indexes into both lists, so reordering the buttons breaks the
    // captions here and the hints below: index 7 has to stay nbPost.
    for (int i = 0; i < TBetterNavigator::kButtonCount; ++i) {
        QToolButton* b = nav.ButtonAt(TBetterNavigator::Button(i));
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(hints[7], QStringLiteral("Запис на редакциите"));
    EXPECT_EQ(nav.ButtonAt(TBetterNavigator::nbPost)->toolTip(), hints[7]);
    nav.SetShowCaptions(false);
    EXPECT_EQ(nav.ButtonAt(TBetterNavigator::nbFirst)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QSignalSpy posted(&nav, &TBetterNavigator::PostClicked);
    // Bit n of the mask enables button n and a clear bit disables it. Post and cancel are set
    // here, which leaves nbDelete disabled.
    nav.SetEnableButtons((1u << TBetterNavigator::nbPost) | (1u << TBetterNavigator::nbCancel));
    EXPECT_FALSE(nav.ButtonAt(TBetterNavigator::nbDelete)->isEnabled());
    nav.ButtonAt(TBetterNavigator::nbPost)->click();
    nav.Click(TBetterNavigator::nbDelete); // disabled: nothing
    EXPECT_EQ(posted.count(), 1);
}

TEST(BetterGroupBox, EnableBoxAndMinimizeBox) {
    QWidget window;
    auto* box = new TBetterGroupBox(QStringLiteral("Филтър"), &window);
    auto* layout = new QVBoxLayout(box);
    auto* edit = new QLineEdit(box);
    layout->addWidget(edit);
    box->setGeometry(10, 10, 250, 120);
    window.resize(300, 200);
    // Needed for the isVisible checks below: a child counts as visible only while its window is
    // shown.
    window.show();
    QSignalSpy checked(box, &TBetterGroupBox::CheckClicked);
    QSignalSpy minimized(box, &TBetterGroupBox::MinimizeClicked);
    // A click on the enable box at the top-left switches the children off and on.
    QStyleOptionGroupBox option;
    // The place of the check box depends on the style, so it is asked for instead of being written
    // as fixed coordinates.
    option.initFrom(box);
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.text = box->title();
    option.features = QStyleOptionFrame::None;
    const QRect checkRect =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    EXPECT_LT(checkRect.center().x(), box->width() / 2);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, checkRect.center());
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(edit->isEnabled());
    // The minimize button must stay usable while the content is switched off, or an unchecked box
    // could not be collapsed.
    EXPECT_TRUE(box->MinimizeButton()->isEnabled());
    ASSERT_EQ(checked.count(), 1);
    EXPECT_FALSE(checked.takeFirst().at(0).toBool());
    box->SetChecked(true);
    EXPECT_TRUE(edit->isEnabled());
    // Without the enable box SetChecked still switches the children.
    box->SetShowEnableBtn(false);
    box->SetChecked(false);
    EXPECT_FALSE(edit->isEnabled());
    box->SetChecked(true);
    // The minimize box at the top-right collapses to a strip and restores the height.
    EXPECT_GT(box->MinimizeButton()->x(), box->width() / 2);
    box->MinimizeButton()->click();
    EXPECT_TRUE(box->Collapsed());
    // 120 comes from setGeometry above. The box has to remember it, because its current height no
    // longer tells what to restore.
    EXPECT_EQ(box->HeightBeforeCollapse(), 120);
    // The limit grows with the font: text 30 pixels high allows a strip of at least 34.
    EXPECT_LE(box->height(), std::max(TBetterGroupBox::kCollapsedHeight, box->fontMetrics().height() + 4));
    EXPECT_FALSE(edit->isVisible());
    box->MinimizeButton()->click();
    EXPECT_FALSE(box->Collapsed());
    EXPECT_EQ(box->height(), 120);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(minimized.count(), 2);
}

TEST(SLDateTimePicker, ChangesFromCodeAreQuiet) {
    TSLDateTimePicker picker;
    EXPECT_EQ(picker.date(), QDate::currentDate());
    EXPECT_EQ(picker.displayFormat(), QStringLiteral("dd.MM.yyyy"));
    // Attached before the setters, so that a signal from any of the three would be counted.
    QSignalSpy changed(&picker, &TSLDateTimePicker::Changed);
    picker.SetDate(QDate(2026, 5, 20));
    // 1 June is later than 20 May, so the minimum pulls the date up to 1 June. The maximum of 31
    // December then leaves it alone.
    picker.SetMinDate(QDate(2026, 6, 1)); // moves the date, still quietly
    picker.SetMaxDate(QDate(2026, 12, 31));
    EXPECT_EQ(picker.date(), QDate(2026, 6, 1));
    EXPECT_EQ(changed.count(), 0);
    picker.show();
    picker.setFocus();
    // Key up steps the current section, so the day must be chosen first: 1 June becomes 2 June,
    // while the month section would give 1 July.
    picker.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&picker, Qt::Key_Up); // the user's change is passed on
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.date(), QDate(2026, 6, 2));
    EXPECT_EQ(picker.DateWithTime(QTime(14, 30)), QDateTime(QDate(2026, 6, 2), QTime(14, 30)));
}
