// The self-filtering combo box, its drop-down list, and the combo box with shortened items.

#include "ControlsTestUtil.h"
#include "controls/BetterHintWindow.h"
#include "controls/ComboBoxDB.h"
#include "controls/ComboBoxNew.h"
#include "controls/ComboDropDown.h"
#include "controls/ListBoxFilterEngine.h"
#include "data/SimpleMemData.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::testing;

namespace {
// Towns, in an order that is not sorted, so the list's own sorting shows.
void fillTowns(TComboBoxNew& c) {
    c.AddItem(10, QStringLiteral("Пловдив"));
    c.AddItem(20, QStringLiteral("Варна"));
    c.AddItem(30, QStringLiteral("Бургас"));
    c.AddItem(40, QStringLiteral("Велико Търново"));
    c.AddItem(50, QStringLiteral("Враца"));
}

QStringList visibleItems(TComboBoxNew& c) {
    QStringList out;
    QListWidget* list = c.DropDownWindow()->List();
    for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->isHidden())
            out << list->item(i)->text();
    return out;
}

struct ShownCombo {
    QWidget window;
    TComboBoxNew* combo = new TComboBoxNew(&window);
    ShownCombo() {
        window.resize(300, 80);
        combo->setGeometry(10, 10, 200, 24);
        fillTowns(*combo);
        window.show();
        combo->Edit()->setFocus();
    }
};
} // namespace

TEST(ComboBoxNew, ItemIndexIdxAndKeys) {
    TComboBoxNew c;
    fillTowns(c);
    QSignalSpy changed(&c, &TComboBoxNew::Changed);
    c.SetIdx(30);
    EXPECT_EQ(c.ItemIndex(), 2);
    EXPECT_EQ(c.Text(), QStringLiteral("Бургас"));
    EXPECT_TRUE(c.Edit()->isModified());
    EXPECT_EQ(c.Edit()->cursorPosition(), 0);
    EXPECT_EQ(changed.count(), 1);
    // A key no item has clears the selection and the text.
    c.SetIdx(99);
    EXPECT_EQ(c.ItemIndex(), -1);
    EXPECT_EQ(c.Idx(), -1);
    EXPECT_TRUE(c.Text().isEmpty());
    // With new values allowed the text stays.
    c.SetAllowNewValues(true);
    c.SetText(QStringLiteral("Нов град"));
    c.SetItemIndex(7);
    EXPECT_EQ(c.ItemIndex(), -1);
    EXPECT_EQ(c.Text(), QStringLiteral("Нов град"));
    EXPECT_EQ(c.KeyAt(-1), -1);
    EXPECT_EQ(c.KeyAt(5), -1);
    EXPECT_EQ(c.KeyAt(4), 50);
}

TEST(ComboBoxNew, RecordModeAndInsertKeepPositions) {
    TComboBoxNew c;
    c.AddItem(1, QStringLiteral("Търговия"), QStringLiteral("47"), 5);
    c.AddItem(2, QStringLiteral("Без код"), QString(), 0);
    EXPECT_EQ(c.ItemAt(0).text, QStringLiteral("(47) Търговия"));
    EXPECT_EQ(c.ItemAt(0).number, 5);
    EXPECT_EQ(c.ItemAt(1).text, QStringLiteral("Без код"));
    c.SetItemIndex(1);
    c.SetChecked(1, true);
    c.SetChecked(0, true);
    c.InsertItem(0, 3, QStringLiteral("Първи"));
    // The current item and the ticks follow their items.
    EXPECT_EQ(c.Idx(), 2);
    EXPECT_EQ(c.SelectedKeysText(), QStringLiteral("2,1"));
    c.ClearItems();
    EXPECT_EQ(c.ItemIndex(), -1);
    EXPECT_TRUE(c.CheckedPositions().empty());
}

TEST(ComboBoxNew, SelectedKeysText) {
    TComboBoxNew c;
    fillTowns(c);
    EXPECT_EQ(c.SelectedKeysText(), QString()); // nothing ticked, no current item
    c.SetItemIndex(1);
    EXPECT_EQ(c.SelectedKeysText(), QStringLiteral("20"));
    c.SetChecked(4, true);
    c.SetChecked(0, true);
    c.SetChecked(2, true);
    c.SetChecked(0, false);
    c.SetChecked(0, true); // ticked again: goes to the end
    EXPECT_EQ(c.SelectedKeysText(), QStringLiteral("50,30,10"));
    c.ClearChecked();
    EXPECT_EQ(c.SelectedKeysText(), QStringLiteral("20"));
}

TEST(ComboBoxNew, FieldKeys) {
    ShownCombo s;
    TComboBoxNew& c = *s.combo;
    sendKey(c.Edit(), Qt::Key_Up);
    EXPECT_EQ(c.ItemIndex(), -1); // not before the first
    sendKey(c.Edit(), Qt::Key_Down);
    EXPECT_EQ(c.ItemIndex(), 0);
    for (int i = 0; i < 10; ++i)
        sendKey(c.Edit(), Qt::Key_Down);
    EXPECT_EQ(c.ItemIndex(), 4); // not past the last
    sendKey(c.Edit(), Qt::Key_Up);
    EXPECT_EQ(c.ItemIndex(), 3);
    c.SetReadOnly(true);
    sendKey(c.Edit(), Qt::Key_Down);
    sendKey(c.Edit(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(c.ItemIndex(), 3);
    EXPECT_FALSE(c.IsDroppedDown());
    c.SetReadOnly(false);
    QSignalSpy dropped(&c, &TComboBoxNew::DroppedDown);
    sendKey(c.Edit(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(c.IsDroppedDown());
    EXPECT_EQ(dropped.count(), 1);
    // The list is sorted and the current item is selected in it.
    EXPECT_EQ(visibleItems(c), (QStringList{QStringLiteral("Бургас"), QStringLiteral("Варна"),
                                            QStringLiteral("Велико Търново"), QStringLiteral("Враца"),
                                            QStringLiteral("Пловдив")}));
    EXPECT_EQ(c.DropDownWindow()->SelectedPosition(), 3);
    c.CloseUp(false);
    EXPECT_FALSE(c.IsDroppedDown());
}

TEST(ComboBoxNew, FilterTypesWhileTyping) {
    struct Case {
        int filterType;
        QStringList visible; // after typing "в"
    } cases[] = {
        {0, {"Бургас", "Варна", "Велико Търново", "Враца", "Пловдив"}},
        {1, {"Варна", "Велико Търново", "Враца"}},
        {2, {"Варна", "Велико Търново", "Враца", "Пловдив"}},
    };
    for (const auto& k : cases) {
        ShownCombo s;
        TComboBoxNew& c = *s.combo;
        c.SetFilterType(k.filterType);
        typeText(c.Edit(), QStringLiteral("в"));
        ASSERT_TRUE(c.IsDroppedDown()) << k.filterType;
        if (k.filterType == 2) {
            EXPECT_TRUE(waitFor([&] { return !c.DropDownWindow()->Engine()->Pending(); }));
        }
        EXPECT_EQ(visibleItems(c), k.visible) << k.filterType;
        // Type 0 selects the first item starting with the text and leaves the field alone.
        EXPECT_EQ(c.Text(), k.filterType == 0 ? QString() : QStringLiteral("в")) << k.filterType;
        typeText(c.DropDownWindow()->List(), QStringLiteral("ра"));
        if (k.filterType == 2) {
            EXPECT_TRUE(waitFor([&] { return !c.DropDownWindow()->Engine()->Pending(); }));
        }
        sendKey(c.DropDownWindow()->List(), Qt::Key_Return);
        EXPECT_FALSE(c.IsDroppedDown());
        EXPECT_EQ(c.Idx(), 50) << k.filterType; // Враца (type 0: first starting with "вра")
    }
}

TEST(ComboBoxNew, DelayedFilterRunsOnceAfterTheLastKey) {
    ShownCombo s;
    TComboBoxNew& c = *s.combo;
    c.SetFilterType(2);
    typeText(c.Edit(), QStringLiteral("в"));
    TListBoxFilterEngine* engine = c.DropDownWindow()->Engine();
    typeText(c.DropDownWindow()->List(), QStringLiteral("ар"));
    EXPECT_EQ(engine->Applications(), 0);
    EXPECT_EQ(visibleItems(c).size(), 5); // nothing hidden yet
    QTest::qWait(TListBoxFilterEngine::kDelayMs + 150);
    EXPECT_EQ(engine->Applications(), 1);
    EXPECT_EQ(visibleItems(c), QStringList{QStringLiteral("Варна")});
    // Backspace widens the filter again, also after the delay.
    sendKey(c.DropDownWindow()->List(), Qt::Key_Backspace);
    sendKey(c.DropDownWindow()->List(), Qt::Key_Backspace);
    QTest::qWait(TListBoxFilterEngine::kDelayMs + 150);
    EXPECT_EQ(engine->Applications(), 2);
    EXPECT_EQ(visibleItems(c).size(), 4);
}

TEST(ComboBoxNew, TextThatIsNoItem) {
    // Choosing nothing leaves Idx at -1 and, without new values, no text.
    {
        ShownCombo s;
        TComboBoxNew& c = *s.combo;
        c.SetFilterType(1);
        typeText(c.Edit(), QStringLiteral("я"));
        EXPECT_TRUE(visibleItems(c).isEmpty());
        EXPECT_TRUE(c.IsDroppedDown()); // without new values the list stays open
        sendKey(c.DropDownWindow()->List(), Qt::Key_Return);
        EXPECT_EQ(c.Idx(), -1);
        EXPECT_TRUE(c.Text().isEmpty());
    }
    // With new values, no item left closes the list and the typed text stays.
    {
        ShownCombo s;
        TComboBoxNew& c = *s.combo;
        c.SetFilterType(1);
        c.SetAllowNewValues(true);
        QSignalSpy closed(s.combo, &TComboBoxNew::Closed);
        typeText(c.Edit(), QStringLiteral("Ям"));
        EXPECT_FALSE(c.IsDroppedDown());
        EXPECT_EQ(c.Text(), QStringLiteral("Ям"));
        EXPECT_EQ(c.Idx(), -1);
        EXPECT_EQ(closed.count(), 2); // each key opened the list, and it closed again
    }
    // A text that is no item goes when the mouse leaves the field; a matching one is kept.
    {
        ShownCombo s;
        TComboBoxNew& c = *s.combo;
        c.SetText(QStringLiteral("Софийска"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&c, &leave);
        EXPECT_TRUE(c.Text().isEmpty());
        EXPECT_EQ(c.Idx(), -1);
        c.Edit()->setText(QStringLiteral("варна"));
        QApplication::sendEvent(&c, &leave);
        EXPECT_EQ(c.Text(), QStringLiteral("варна"));
        // Leaving the field makes the matching item current.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(c.Edit(), &out);
        EXPECT_EQ(c.Idx(), 20);
    }
}

TEST(ComboBoxNew, EscapeClosesWithoutAChoice) {
    ShownCombo s;
    TComboBoxNew& c = *s.combo;
    c.SetFilterType(1);
    c.SetIdx(10);
    QSignalSpy closed(&c, &TComboBoxNew::Closed);
    typeText(c.Edit(), QStringLiteral("Б"));
    sendKey(c.DropDownWindow()->List(), Qt::Key_Escape);
    EXPECT_FALSE(c.IsDroppedDown());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(c.Idx(), 10);
    EXPECT_EQ(c.Text(), QStringLiteral("Пловдив")); // the typed text is gone
}

TEST(ComboBoxNew, CheckListTicksAndMenu) {
    ShownCombo s;
    TComboBoxNew& c = *s.combo;
    c.SetWithCheckBoxes(true);
    c.SetChecked(4, true); // Враца, ticked before opening
    c.DropDown();
    TComboDropDown* d = c.DropDownWindow();
    QListWidget* list = d->List();
    // Sorted: Бургас, Варна, Велико Търново, Враца, Пловдив.
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    list->item(4)->setCheckState(Qt::Checked); // Пловдив
    list->setCurrentRow(0);                    // Бургас, ticked by Enter
    sendKey(list, Qt::Key_Return);
    EXPECT_EQ(c.SelectedKeysText(), QStringLiteral("50,10,30"));
    EXPECT_EQ(c.Idx(), 30);
    EXPECT_EQ(c.HintText(), QStringLiteral("Избрани : \nВраца\nПловдив\nБургас"));

    c.DropDown();
    ASSERT_EQ(d->CheckMenu()->actions().size(), 5);
    d->CheckMenu()->actions()[3]->trigger(); // only the ticked ones
    EXPECT_EQ(visibleItems(c), (QStringList{"Бургас", "Враца", "Пловдив"}));
    d->CheckMenu()->actions()[2]->trigger(); // invert
    d->CheckMenu()->actions()[4]->trigger(); // only the unticked ones
    EXPECT_EQ(visibleItems(c), (QStringList{"Бургас", "Враца", "Пловдив"}));
    // Closing by losing activation keeps ticks made in the list.
    d->hide();
    EXPECT_EQ(c.SelectedKeysText(), QStringLiteral("20,40"));
}

TEST(ComboBoxNew, FillFromDataSetTakesTheVisibleRecords) {
    TSimpleMemData m;
    m.AddField("ID", DataType::Integer);
    m.AddField("NAME", DataType::String);
    const char* names[] = {"Сливен", "Ямбол", "Русе"};
    for (int i = 0; i < 3; ++i) {
        int r = m.AppendRow();
        m.SetValue(r, 0, Value(i + 1));
        m.SetValue(r, 1, Value(names[i]));
    }
    m.SetFilter([](const TSimpleMemData& d, int row) { return d.Int(row, 0) != 2; });
    TComboBoxNew c;
    c.AddItem(1, QStringLiteral("Record"), QStringLiteral("X"), 1);
    c.FillFromDataSet(m, "id", "name");
    ASSERT_EQ(c.Count(), 2);
    EXPECT_FALSE(c.ItemAt(0).record);
    EXPECT_EQ(c.ItemAt(1).text, QStringLiteral("Русе"));
    EXPECT_EQ(c.KeyAt(1), 3);
}

TEST(ComboBoxNew, DropDownStaysOnTheScreen) {
    ShownCombo s;
    const QRect screen = s.combo->screen()->geometry();
    const QSize size(400, 150);
    // Near the bottom-right corner: pulled left to 5 pixels inside and put above the field.
    s.window.move(screen.right() - 250, screen.bottom() - 60);
    QApplication::processEvents();
    const QRect r = s.combo->DropDownRect(size);
    EXPECT_EQ(r.right() + 1, screen.x() + screen.width() - 5);
    EXPECT_EQ(r.bottom() + 1, s.combo->mapToGlobal(QPoint(0, 0)).y());
    // Where there is room it opens under the field at its left edge.
    s.window.move(screen.topLeft() + QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_EQ(s.combo->DropDownRect(size).topLeft(), s.combo->mapToGlobal(QPoint(0, s.combo->height())));
}

TEST(ComboBoxDB, ShortenedTexts) {
    QFontMetrics fm(QApplication::font());
    const QString longText = QStringLiteral("Търговия на дребно с хранителни стоки и напитки");
    struct Case {
        QString text;
        int width;
    } cases[] = {{QStringLiteral("Къс"), 200}, {longText, 120}, {longText, 1}};
    for (const auto& k : cases) {
        const QString shown = TComboBoxDB::ShortenText(fm, k.text, k.width);
        if (fm.horizontalAdvance(k.text) <= k.width) {
            EXPECT_EQ(shown, k.text);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
        EXPECT_TRUE(k.text.startsWith(shown.chopped(3)));
        if (shown.size() > 3) {
            EXPECT_LE(fm.horizontalAdvance(shown), k.width);
        }
    }
}

TEST(ComboBoxDB, HintForAWideItemAndLeavingTheField) {
    QWidget window;
    auto* c = new TComboBoxDB(&window);
    c->setGeometry(10, 10, 120, 24);
    c->setEditable(true);
    c->addItem(QStringLiteral("----- Всички"));
    c->addItem(QStringLiteral("Промяна на разрешително за търговия на открито"));
    window.show();
    c->setCurrentIndex(1);
    EXPECT_EQ(c->toolTip(), c->itemText(1));
    c->showPopup();
    ASSERT_NE(c->HintWindow(), nullptr);
    EXPECT_TRUE(c->HintWindow()->isVisible());
    EXPECT_FALSE(c->ShowItemHint(0)); // a short item needs no hint
    c->hidePopup();
    EXPECT_FALSE(c->HintWindow()->isVisible());
    c->setCurrentIndex(-1);
    c->setEditText(QStringLiteral("нещо"));
    c->setFocus();
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(c, &out);
    EXPECT_TRUE(c->currentText().isEmpty());
}
