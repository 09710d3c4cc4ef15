// The field warning, the code page 1251 check where text is typed, and the ЕГН/ЕИК fields.

#include "controls/FieldWarning.h"

#include "ControlsTestUtil.h"
#include "controls/BetterHintWindow.h"
#include "controls/ComboBoxNew.h"
#include "controls/ComboDropDown.h"
#include "controls/Cp1251Validator.h"
#include "controls/IdentifierEdits.h"
#include "controls/ScriptedPrompt.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::testing;

namespace {
// A shown window with one text field and one button. The widgets are children of `window`, which
// owns and deletes them, so `window` has to stay declared before the two pointers that use its
// address.
struct Form {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QPushButton* other = new QPushButton(QStringLiteral("Запис"), &window);
    Form() {
        window.resize(400, 120);
        edit->setGeometry(10, 10, 200, 24);
        other->setGeometry(220, 10, 100, 24);
        window.show();
        QApplication::setActiveWindow(&window);
        // The button takes the focus so that a later check of the field's focus proves the warning
        // moved it there.
        other->setFocus();
    }
};
// Reads the background colour the widget has right now, which is what the flashing changes.
QColor base(QWidget* w) {
    return w->palette().color(QPalette::Base);
}
} // namespace

TEST(FieldWarning, HintWidthFollowsTheTextUpTo500Pixels) {
    Form f;
    TFieldWarning* shortOne = ShowFieldWarning(f.edit, QStringLiteral("Полето е задължително!!!"));
    TBetterHintWindow* hint = shortOne->Hint();
    // The hint is as wide as its text plus 5 pixels, as long as that stays below `kMaxWidth`.
    EXPECT_EQ(hint->width(), hint->TextWidth(hint->Text()) + 5);
    EXPECT_EQ(hint->geometry().topLeft(), f.edit->mapToGlobal(QPoint(0, f.edit->height())));
    // Thirty repeats make a text far too long for one line, so the width must stop at the limit
    // and the text has to wrap.
    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("много дълъг текст ");
    TFieldWarning* longOne = ShowFieldWarning(f.edit, longText);
    hint = longOne->Hint();
    EXPECT_EQ(hint->width(), TFieldWarning::kMaxWidth);
    EXPECT_GE(hint->height(), 3 * hint->fontMetrics().height()); // wrapped, grown downwards
}

TEST(FieldWarning, AtTheScreensRightEdgeTheHintEndsThere) {
    Form f;
    const QRect screen = f.edit->screen()->geometry();
    // The field sits 10 pixels inside a window placed 150 pixels from the right edge, so it has
    // about 140 pixels to its right. A 305 pixel hint aligned with the field would run off the
    // screen and has to be shifted left.
    f.window.move(screen.x() + screen.width() - 150, screen.y() + 50);
    QApplication::processEvents();
    const QRect r = TFieldWarning::HintRect(f.edit, 300);
    EXPECT_EQ(r.width(), 305);
    // The edge is computed as x plus width because `QRect::right()` is one pixel less than that
    // sum.
    EXPECT_EQ(r.x() + r.width(), screen.x() + screen.width());
    // Wider than the screen it still starts on it.
    const QRect wide = TFieldWarning::HintRect(f.edit, 5000);
    EXPECT_GE(wide.x(), screen.x());
}

// Follows one warning from start to end by sampling the field's colour, so it needs a running
// event loop and real time.
TEST(FieldWarning, FlashesThreeTimesForAboutOneAndAHalfSeconds) {
    Form f;
    const QColor original = base(f.edit);
    QElapsedTimer clock;
    // The clock starts before the warning so that the first flash counts towards the measured
    // time.
    clock.start();
    TFieldWarning* w = ShowFieldWarning(f.edit, QStringLiteral("Невалидно ЕГН!!!"));
    // Connecting after the warning has begun loses nothing, since the end comes only after the
    // remaining flashes.
    QSignalSpy finished(w, &TFieldWarning::Finished);
    EXPECT_EQ(base(f.edit), QColor(255, 0, 0)); // the first flash, at once
    EXPECT_EQ(QApplication::focusWidget(), f.edit);
    int redSeen = 0;
    // Starts as true because the field is already red. Only a change from another colour to red is
    // counted below, so three flashes give a `redSeen` of 2.
    bool wasRed = true;
    // The 3000 ms limit turns a warning that never ends into a failed count below instead of a
    // hanging test.
    while (finished.isEmpty() && clock.elapsed() < 3000) {
        QTest::qWait(20);
        const bool red = base(f.edit) == QColor(255, 0, 0);
        if (red && !wasRed)
            ++redSeen;
        wasRed = red;
    }
    const qint64 took = clock.elapsed();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_GE(took, 1400);
    EXPECT_LE(took, 2200);
    EXPECT_EQ(redSeen, 2); // two more flashes after the first
    EXPECT_EQ(base(f.edit), original);
    // The right colour alone would not prove this: a palette set explicitly on the field keeps the
    // attribute and stops following later changes of the parent's palette.
    EXPECT_FALSE(f.edit->testAttribute(Qt::WA_SetPalette)); // given back to inheritance
    EXPECT_EQ(QApplication::focusWidget(), f.edit);
    // Waits for the hint to go, as it need not be destroyed at the moment `Finished` arrives.
    EXPECT_TRUE(waitFor([&] { return f.edit->findChildren<TBetterHintWindow*>().isEmpty(); }));
}

TEST(FieldWarning, ASecondWarningDoesNotKeepTheFlashColour) {
    Form f;
    QPalette own = f.edit->palette();
    // A base colour of the field's own differs from both the inherited one and the flash red, so
    // the final check can tell which colour was restored.
    own.setColor(QPalette::Base, QColor(255, 255, 200));
    f.edit->setPalette(own);
    ShowFieldWarning(f.edit, QStringLiteral("първо"));
    QTest::qWait(50); // red now
    TFieldWarning* second = ShowFieldWarning(f.edit, QStringLiteral("второ"));
    EXPECT_EQ(TFieldWarning::Active(f.edit), second);
    // Ends the warning at once instead of waiting for its flashes. Had the second warning taken
    // the red it found as the original colour, the field would now stay red.
    second->Finish();
    EXPECT_EQ(base(f.edit), QColor(255, 255, 200));
}

TEST(Cp1251Check, RefusesWhatCodePage1251CannotHold) {
    Form f;
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    InstallCp1251Check(f.edit);
    // The euro sign, the dash and the low and high quotes lie outside Latin-1 but have places in
    // code page 1251, so they must pass without a prompt.
    f.edit->insert(QStringLiteral("Цена 5 € – „ок“"));
    EXPECT_EQ(f.edit->text(), QStringLiteral("Цена 5 € – „ок“"));
    EXPECT_TRUE(prompt.Calls().empty());
    // Three kinds of misfit: an ideograph, a Latin letter absent from the code page, and a
    // character stored as two UTF-16 units, which the message has to show whole.
    for (const QString& bad : {QStringLiteral("中"), QStringLiteral("ű"), QString::fromUcs4(U"\U0001F600")}) {
        f.edit->insert(bad);
        EXPECT_EQ(f.edit->text(), QStringLiteral("Цена 5 € – „ок“"))
            << bad.toStdString(); // refused, not replaced
        ASSERT_FALSE(prompt.Calls().empty());
        EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
        EXPECT_EQ(prompt.Last().control, f.edit);
        EXPECT_TRUE(prompt.Last().text.contains(bad));
    }
    EXPECT_TRUE(CheckCp1251(f.edit, QStringLiteral("Ямбол")));
    EXPECT_FALSE(CheckCp1251(f.edit, QStringLiteral("Ям中бол")));
    // Control characters (a NUL pasted from elsewhere) are refused at the field as well.
    for (const QString& bad : {QString(QChar(0)), QStringLiteral("\x01"), QStringLiteral("\x1b")}) {
        // The bad character stands between good ones to show that the insertion is refused as a
        // whole: neither "ab" nor "cd" reaches the field.
        f.edit->insert(QStringLiteral("ab") + bad + QStringLiteral("cd"));
        EXPECT_EQ(f.edit->text(), QStringLiteral("Цена 5 € – „ок“"));
        EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
        EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("Управляващ знак")));
    }
    EXPECT_FALSE(CheckCp1251(f.edit, QStringLiteral("ред").append(QChar(0))));
    // Carriage return, line feed and tab are the control characters that this check lets through.
    EXPECT_TRUE(CheckCp1251(f.edit, QStringLiteral("ред 1\r\n\tред 2")));
    // The combo box refuses it in its field and in its open list alike.
    TComboBoxNew combo(&f.window);
    combo.SetFilterType(1);
    combo.SetAllowNewValues(true);
    combo.AddItem(1, QStringLiteral("Ямбол"));
    combo.show();
    // Earlier refusals are already recorded, so the combo box part counts from here.
    const size_t before = prompt.Calls().size();
    typeText(combo.Edit(), QStringLiteral("中"));
    EXPECT_FALSE(combo.IsDroppedDown());
    typeText(combo.Edit(), QStringLiteral("Я"));
    ASSERT_TRUE(combo.IsDroppedDown());
    // The list starts from the "Я" typed in the field. The first character is refused and "м" is
    // added, which gives "Ям", still a beginning of "Ямбол".
    typeText(combo.DropDownWindow()->List(), QStringLiteral("中м"));
    EXPECT_EQ(combo.DropDownWindow()->TypedText(), QStringLiteral("Ям"));
    // One refusal came from the field and one from the list.
    EXPECT_EQ(prompt.Calls().size(), before + 2);
    // The warning belongs to the combo box as a whole, not to its inner field.
    EXPECT_EQ(prompt.Last().control, &combo);
}

TEST(IdentifierEdits, RedWhenInvalid) {
    QLineEdit edit;
    // Taken from the application's palette, not from the field, because the checks below change
    // the field's own.
    const QColor normal = QApplication::palette(&edit).color(QPalette::Text);
    // One field goes through every case in order, so a valid number after an invalid one also
    // shows that the red is removed again. Empty text counts as invalid. The two ЕГН differ only
    // in the last digit: the weighted sum of the first nine is 79, and 79 mod 11 is 2, so 2 passes
    // and 3 does not.
    struct Case {
        bool (*check)(QLineEdit*);
        const char* text;
        bool valid;
    } cases[] = {
        {CheckEGNEdit, "7501011232", true},  {CheckEGNEdit, "7501011233", false},
        {CheckEIKEdit, "BG831641791", true}, {CheckEIKEdit, "123456787", false},
        {CheckEGNEdit, "", false},
    };
    for (const auto& k : cases) {
        edit.setText(QString::fromUtf8(k.text));
        EXPECT_EQ(k.check(&edit), k.valid) << k.text;
        EXPECT_EQ(edit.palette().color(QPalette::Text), k.valid ? normal : QColor(255, 0, 0)) << k.text;
    }
}
