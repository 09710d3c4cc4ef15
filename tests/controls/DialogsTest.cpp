// The message dialog, the input box and the period box, and the prompt interface.

#include "ControlsTestUtil.h"
#include "controls/Cp1251Validator.h"
#include "controls/InputDialogs.h"
#include "controls/MessageDialog.h"
#include "controls/Prompt.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::testing;

// Each row runs twice, once per key. The expected results show the order in which a button is
// picked: Escape takes Cancel, else No, else OK, and with none of these it closes nothing. Enter
// takes OK ahead of Yes, so Yes, No and OK together give mrOk on Enter but mrNo on Escape.
TEST(MessageDialog, DefaultAndEscapeButtons) {
    struct Case {
        TMsgDlgButtons buttons;
        int onEnter;  // result of Enter
        int onEscape; // result of Escape; mrNone: the dialog stays open
    } cases[] = {
        {mbYesNo, mrYes, mrNo},
        {mbOK, mrOk, mrOk},
        {mbYesNoCancel, mrYes, mrCancel},
        {mbOKCancel, mrOk, mrCancel},
        {mbAbort | mbRetry | mbIgnore, mrRetry, mrNone},
        {mbYes | mbNo | mbOK, mrOk, mrNo},
    };
    for (const auto& k : cases) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // A fresh form for every key, because a key that finds its button closes the form.
            TMessageForm form(QStringLiteral("Да се изтрие ли записът?"), mtConfirmation, k.buttons);
            form.show();
            QApplication::setActiveWindow(&form);
            // Overwrites the result beforehand, so that the value compared below must come from
            // the key press.
            form.setResult(-1);
            // The key goes to the focused widget, as a real one would; the form itself takes it
            // only when nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, key);
            const int expected = key == Qt::Key_Return ? k.onEnter : k.onEscape;
            if (expected == mrNone) {
                EXPECT_TRUE(form.isVisible()) << k.buttons;
            } else {
                EXPECT_FALSE(form.isVisible()) << k.buttons << " key " << key;
                EXPECT_EQ(form.result(), expected) << k.buttons << " key " << key;
            }
        }
    }
}

TEST(MessageDialog, CaptionsIconAndButtonRow) {
    struct Case {
        TMsgDlgType type;
        QString caption;
    } cases[] = {
        {mtWarning, QStringLiteral("Предупреждение")}, {mtError, QStringLiteral("Грешка")},
        {mtInformation, QStringLiteral("Информация")}, {mtConfirmation, QStringLiteral("Потвърждение")},
        {mtCustom, QStringLiteral("Vendaria")},
    };
    for (const auto& k : cases) {
        TMessageForm form(QStringLiteral("Текст"), k.type, mbOK);
        EXPECT_EQ(form.windowTitle(), k.caption);
        // mtCustom is the one type without an icon label; for the others the label must exist.
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("icon")) != nullptr, k.type != mtCustom);
    }
    const TMsgDlgButtons all = mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbAll |
                               mbNoToAll | mbYesToAll | mbHelp;
    TMessageForm form(QStringLiteral("<b>не е HTML</b>"), mtWarning, all);
    // With plain text, tags in a message show as typed instead of being rendered.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("message"))->textFormat(), Qt::PlainText);
    const QStringList captions{"&Да",       "&Не",     "&ОК",          "О&ткажи",      "&Стоп", "&Повтори",
                               "П&ропусни", "&Всички", "Не за всички", "Да за всички", "Помощ"};
    const DialogUnits du(form.font());
    int lastX = -1;
    int i = 0;
    // Relies on the flags being consecutive bits in the order of the captions: the bit doubles
    // while i steps by one. A button added to the set needs its caption at the matching place, and
    // one after mbHelp also needs a new loop limit.
    for (unsigned bit = 1; bit <= mbHelp; bit <<= 1, ++i) {
        QPushButton* b = form.Button(TMsgDlgBtn(bit));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_GT(b->x(), lastX); // left to right in the fixed order
        // The size is in dialog units, so the expected pixels follow the form's font.
        EXPECT_EQ(b->size(), QSize(du.x(50), du.y(14)));
        lastX = b->x();
    }
    // The row is centred.
    const int left = form.Button(mbYes)->x();
    // QRect::right() is the last pixel inside the button, hence the extra 1: a form 400 wide with
    // a button over pixels 340 to 389 leaves 400 - 389 - 1 = 10 free.
    const int right = form.width() - form.Button(mbHelp)->geometry().right() - 1;
    // An odd remainder cannot be halved evenly, so the margins may differ by one pixel.
    EXPECT_LE(std::abs(left - right), 1);
}

TEST(MessageDialog, HelpShowsTheTopicAndStaysOpen) {
    int shown = 0;
    TMessageForm::SetHelpHandler([&](int topic) { shown = topic; });
    TMessageForm form(QStringLiteral("Текст"), mtInformation, mbOK | mbHelp, 42);
    form.show();
    form.Button(mbHelp)->click();
    EXPECT_EQ(shown, 42);
    EXPECT_TRUE(form.isVisible());
    form.Button(mbOK)->click();
    EXPECT_EQ(form.result(), mrOk);
    // The handler is shared by all forms and refers to the local variable shown, so it must be
    // removed before this test returns.
    TMessageForm::SetHelpHandler(nullptr);
}

TEST(InputBox, LengthSelectionAndResult) {
    // A limit below 1 means 255 characters: 0 and -3 both give 255, while 10 stays 10.
    for (int max : {0, -3, 10}) {
        TInputBoxForm form(QStringLiteral("Нов префикс"), QStringLiteral("Нов префикс:"),
                           QStringLiteral("АБВ"), max);
        const auto* check = qobject_cast<const TCp1251Validator*>(form.Edit()->validator());
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->MaxLength(), max < 1 ? 255 : max);
        // The initial text starts out selected, so the first typed character replaces it.
        EXPECT_EQ(form.Edit()->selectedText(), QStringLiteral("АБВ"));
        EXPECT_EQ(form.CancelButton()->text(), QStringLiteral("Отмяна"));
        EXPECT_TRUE(form.OkButton()->isDefault());
    }
    // Through the modal function: OK writes the text back, Escape leaves it alone.
    QString text = QStringLiteral("старо");
    // Has to be queued before the call, which blocks until the box closes; the timer fires inside
    // the box's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TInputBoxForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Edit()->setText(QStringLiteral("ново"));
        QTest::keyClick(form->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(InputBox(QStringLiteral("Заглавие"), QStringLiteral("Стойност:"), text));
    EXPECT_EQ(text, QStringLiteral("ново"));
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TInputBoxForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Edit()->setText(QStringLiteral("друго"));
        QTest::keyClick(form->Edit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(InputBox(QStringLiteral("Заглавие"), QStringLiteral("Стойност:"), text));
    // Still the text from the first call: what was typed before Escape is dropped.
    EXPECT_EQ(text, QStringLiteral("ново"));
}

// The cut-off is checked on both sides: 13.03.1905 is replaced by today, while 14.03.1905, 1900
// days after 30.12.1899, is kept. A null date also becomes today.
TEST(PeriodBox, EmptyAndOldDatesShowToday) {
    const QDate today = QDate::currentDate();
    struct Case {
        QDate given, shown;
    } cases[] = {
        {QDate(), today},
        {QDate(1899, 12, 30), today},
        {QDate(1905, 3, 13), today},
        {QDate(1905, 3, 14), QDate(1905, 3, 14)},
        {QDate(2026, 2, 28), QDate(2026, 2, 28)},
    };
    for (const auto& k : cases) {
        TPeriodBoxForm form(QStringLiteral("Временни разрешения"), QStringLiteral("От"), QStringLiteral("До"),
                            k.given, k.given);
        EXPECT_EQ(form.FirstPicker()->date(), k.shown) << k.given.toString().toStdString();
        EXPECT_EQ(form.SecondPicker()->date(), k.shown);
    }
    QDate first, second;
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TPeriodBoxForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Only the second date is changed, so the first comes back as the picker showed it: passed
        // in null, returned as today.
        form->SecondPicker()->SetDate(QDate(2026, 12, 31));
        form->OkButton()->click();
    });
    EXPECT_TRUE(PeriodBox(QStringLiteral("Временни разрешения"), QStringLiteral("От"), QStringLiteral("До"),
                          first, second));
    EXPECT_EQ(first, today);
    EXPECT_EQ(second, QDate(2026, 12, 31));
}

TEST(Prompt, ScriptedAnswersAndScope) {
    TPrompt* before = &Prompt();
    TScriptedPrompt script;
    {
        // Puts the script in place of the current prompt until the closing brace, where the
        // earlier one returns.
        TPromptScope scope(script);
        EXPECT_EQ(&Prompt(), &script);
        script.AnswerMessage(mrYes);
        script.AnswerInput(true, QStringLiteral("ABC"));
        EXPECT_TRUE(Prompt().Confirm(QStringLiteral("Да се изтрие ли?")));
        QString text = QStringLiteral("x");
        EXPECT_TRUE(Prompt().InputBox(QStringLiteral("Нов"), QStringLiteral("Име:"), text));
        EXPECT_EQ(text, QStringLiteral("ABC"));
        // Nothing scripted: answered as Escape and counted.
        EXPECT_EQ(Prompt().Message(QStringLiteral("Запис?"), mtConfirmation, mbYesNoCancel), mrCancel);
        // With OK as the sole button, the answer for Escape is mrOk, yet the call still counts as
        // unanswered.
        EXPECT_EQ(Prompt().Message(QStringLiteral("Грешка!!!"), mtError, mbOK), mrOk);
        // An input answer does not serve a message call, so the question below falls back to the
        // Escape answer, mrNo.
        script.AnswerInput(true, QStringLiteral("не е съобщение"));
        EXPECT_EQ(Prompt().Message(QStringLiteral("Да?"), mtConfirmation, mbYesNo), mrNo); // wrong kind
        // The three Message calls; Confirm and InputBox had fitting answers. The count is read
        // before the Warning call.
        EXPECT_EQ(script.Unanswered(), 3);
        Prompt().Warning(QStringLiteral("Внимание!!!"));
        // Answered or not, calls are recorded in order: Confirm, InputBox, three times Message,
        // then Warning.
        ASSERT_EQ(script.Calls().size(), 6u);
        EXPECT_EQ(script.Calls()[0].caption, QStringLiteral("Потвърждение"));
        EXPECT_EQ(script.Calls()[0].buttons, mbYesNo);
        EXPECT_EQ(script.Last().type, mtWarning);
    }
    EXPECT_EQ(&Prompt(), before);
}
