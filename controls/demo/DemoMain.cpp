// vendaria-controls-demo: one window with each of the program's own controls, filled with
// sample data, and buttons that open the dialogs. With --screenshot <file.png> it arranges a
// few of them on the screen (an open drop-down list, a field warning, a message dialog and a
// period box), grabs the whole screen into the file and quits.

#include "controls/AccessLevel.h"
#include "controls/BetterGroupBox.h"
#include "controls/BetterNavigator.h"
#include "controls/ComboBoxDB.h"
#include "controls/ComboBoxNew.h"
#include "controls/ComboDropDown.h"
#include "controls/DBHintGrid.h"
#include "controls/IdentifierEdits.h"
#include "controls/InputDialogs.h"
#include "controls/MemDataModel.h"
#include "controls/MessageDialog.h"
#include "controls/Prompt.h"
#include "controls/SLDateTimePicker.h"
#include "controls/SqlDebugWindow.h"
#include "data/SimpleMemData.h"
#include "data/SimpleParam.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

using namespace vendaria;

namespace {

// Each row is a name, a town and a street, in the order in which fillFirms writes them to columns
// 1 to 3. The 8 in fillFirms must equal the number of rows here: a smaller divisor leaves rows
// out, a larger one reads past the end.
const char* const kFirms[][3] = {
    {"Абакус ООД", "София", "ул. \"Граф Игнатиев\" 12"},
    {"Лаборатория АБ ЕООД", "Варна", "бул. \"Приморски\" 45"},
    {"Петров и син ЕТ", "Пловдив", "ул. \"Капитан Райчо\" 3"},
    {"Кабелна телевизия Тракия АД", "Стара Загора", "бул. \"Цар Симеон Велики\" 101"},
    {"Иванов ЕТ", "Бургас", "ул. \"Александровска\" 8"},
    {"Табакова и сие СД", "София", "ж.к. \"Младост\" 1, бл. 15"},
    {"Хлебозавод Русе АД", "Русе", "ул. \"Борисова\" 77"},
    {"Кафе \"При Гошо\"", "Велико Търново", "ул. \"Гурко\" 2"},
};

// SetValue addresses a column by its position, so the order of the AddField calls gives 0 to 4
// their meaning. DemoWindow relies on the same positions for its column widths and its filter.
void fillFirms(TSimpleMemData& m) {
    m.AddField("Номер", DataType::Integer);
    m.AddField("Фирма", DataType::String);
    m.AddField("Град", DataType::String);
    m.AddField("Адрес", DataType::String);
    m.AddField("Издадено", DataType::Date);
    for (int i = 0; i < 40; ++i) {
        // The eight firms repeat five times to give 40 rows; only the number, 1000 to 1039, tells
        // every row apart.
        const auto& f = kFirms[i % 8];
        int r = m.AppendRow();
        m.SetValue(r, 0, Value(1000 + i));
        m.SetValue(r, 1, Value(f[0]));
        m.SetValue(r, 2, Value(f[1]));
        m.SetValue(r, 3, Value(f[2]));
        // The month stays within 1 to 12 and the day within 1 to 28, so every pair is a real date,
        // February included. Row 13 gets month 1 + 13 % 12 = 2 and day 1 + 39 % 28 = 12, that is
        // 12 February 2025.
        m.SetValue(r, 4, Value(Date::fromYmd(2025, 1 + i % 12, 1 + (i * 3) % 28)));
    }
}

void fillTowns(TComboBoxNew& c) {
    const char* towns[] = {"София",  "Пловдив", "Варна", "Бургас", "Русе",    "Стара Загора", "Плевен",
                           "Сливен", "Добрич",  "Шумен", "Перник", "Хасково", "Ямбол",        "Пазарджик"};
    int key = 1;
    for (const char* t : towns)
        c.AddItem(key++, QString::fromUtf8(t));
}

// The widgets are held as plain pointers because their Qt parents delete them. The data set is a
// member of the window itself, which is why the destructor has work to do.
class DemoWindow : public QWidget {
public:
    DemoWindow() {
        setWindowTitle(QStringLiteral("Vendaria – собствени контроли"));
        fillFirms(m_data);
        auto* root = new QVBoxLayout(this);

        // Combo boxes and the identifier field.
        auto* fields = new TBetterGroupBox(QStringLiteral("Полета"), this);
        auto* form = new QFormLayout(fields);
        m_town = new TComboBoxNew(fields);
        m_town->SetFilterType(2);
        m_town->SetDropDownCount(5);
        m_town->setToolTip(QStringLiteral("Населено място"));
        // The list is filled before SetIdx picks an entry from it.
        fillTowns(*m_town);
        m_town->SetIdx(3);
        m_kinds = new TComboBoxNew(fields);
        m_kinds->SetWithCheckBoxes(true);
        m_kinds->AddItem(1, QStringLiteral("Търговия на дребно"), QStringLiteral("47"), 0);
        m_kinds->AddItem(2, QStringLiteral("Заведение за хранене"), QStringLiteral("56"), 0);
        m_kinds->AddItem(3, QStringLiteral("Рекламен елемент"), QStringLiteral("73"), 0);
        m_kinds->AddItem(4, QStringLiteral("Таксиметров превоз"), QStringLiteral("49"), 0);
        // SetChecked takes positions counted from 0, not the keys 1 to 4 given above, so 0 and 2
        // tick the first and the third kind.
        m_kinds->SetChecked(0, true);
        m_kinds->SetChecked(2, true);
        m_kinds->SetItemIndex(0);
        form->addRow(QStringLiteral("Видове (с отметки):"), m_kinds);
        m_actions = new TComboBoxDB(fields);
        m_actions->addItem(QStringLiteral("----- Всички"));
        m_actions->addItem(QStringLiteral("Добавяне на разрешително за търговия на открито"));
        m_actions->addItem(QStringLiteral("Промяна на временно разрешение за ползване на място"));
        m_actions->setMaximumWidth(220);
        form->addRow(QStringLiteral("Действие:"), m_actions);
        m_egn = new QLineEdit(QStringLiteral("7501011233"), fields);
        form->addRow(QStringLiteral("ЕГН:"), m_egn);
        auto* dates = new QHBoxLayout;
        m_from = new TSLDateTimePicker(fields);
        m_to = new TSLDateTimePicker(fields);
        // Only the start of the period gets a date here; the end field stays as its constructor
        // left it.
        m_from->SetDate(QDate(2026, 1, 1));
        dates->addWidget(new QLabel(QStringLiteral("от"), fields));
        dates->addWidget(m_from);
        dates->addWidget(new QLabel(QStringLiteral("до"), fields));
        dates->addWidget(m_to);
        form->addRow(QStringLiteral("Период:"), dates);
        // The form shows its rows in the order of the addRow calls, so the town list, created
        // first, comes last.
        form->addRow(QStringLiteral("Град (филтър „съдържа“):"), m_town);
        root->addWidget(fields);

        // Buttons for the dialogs.
        auto* buttons = new QGridLayout;
        // Each handler is a lambda with a type of its own, hence the auto parameter. Passing this
        // as the context object makes Qt drop the connection when the window is destroyed. The
        // reference captures are used only while the constructor runs, since connect keeps its own
        // copy of the handler.
        auto add = [&](int row, int column, const QString& text, auto slot) {
            auto* b = new QPushButton(text, this);
            connect(b, &QPushButton::clicked, this, slot);
            buttons->addWidget(b, row, column);
        };
        add(0, 0, QStringLiteral("Потвърждение"), [] {
            Prompt().Message(QStringLiteral("Желаете ли да изтриете избрания запис?"), mtConfirmation,
                             mbYesNo);
        });
        add(0, 1, QStringLiteral("Грешка"), [] {
            Prompt().Error(
                QStringLiteral("Грешка при запис в базата данни!\nНарушено ограничение за уникалност."));
        });
        add(0, 2, QStringLiteral("Въвеждане"), [] {
            // A local holds the starting text, so whatever the dialog leaves in it is gone when
            // the handler ends.
            QString text = QStringLiteral("ВР-");
            Prompt().InputBox(QStringLiteral("Нов префикс"), QStringLiteral("Нов префикс:"), text, 10);
        });
        add(1, 0, QStringLiteral("Период"), [] {
            // Default-constructed dates are null, so the dialog starts without a preset period.
            QDate from, to;
            Prompt().PeriodBox(QStringLiteral("Временни разрешения"), QStringLiteral("От"),
                               QStringLiteral("До"), from, to);
        });
        // The field is read at the click, so the check applies to what the user has typed by then
        // and not to the number set at the start.
        add(1, 1, QStringLiteral("Проверка на ЕГН"), [this] {
            if (!CheckEGNEdit(m_egn))
                Prompt().FieldWarning(m_egn, QStringLiteral("Невалидно ЕГН!!!"));
        });
        add(1, 2, QStringLiteral("SQL отстраняване"), [] {
            TSimpleParams values;
            values.Add("F_NAME").SetAsString("Абакус ООД");
            // This name contains PASSWORD, which IsSecretName matches, so the value counts as a
            // secret although the statement does not mention the parameter.
            values.Add("F_PASSWORD").SetAsString("тайна");
            // The window is given the address of values. exec returns only after it is closed, so
            // the list outlives its use.
            TSqlDebugWindow w("update FIRMS set F_NAME = :F_NAME where F_ID = :F_ID", &values, nullptr);
            w.exec();
        });
        root->addLayout(buttons);
        // The grid with its navigator.
        auto* results =
            new TBetterGroupBox(QStringLiteral("Резултати (F3 търсене, F4 филтър, Ctrl+F4 избор)"), this);
        results->SetCaptionCenter(true);
        auto* resultLayout = new QVBoxLayout(results);
        m_grid = new TDBHintGrid(results);
        m_grid->SetDataSet(&m_data);
        // Widths go by field position: number, firm, town and address. The date in column 4 keeps
        // its default width.
        m_grid->setColumnWidth(0, 60);
        m_grid->setColumnWidth(1, 170);
        m_grid->setColumnWidth(2, 110);
        m_grid->setColumnWidth(3, 150);
        resultLayout->addWidget(m_grid);
        m_navigator = new TBetterNavigator(results);
        m_navigator->SetGrid(m_grid);
        resultLayout->addWidget(m_navigator);
        // The stretch factor of 1 gives the grid's box the spare height when the window grows.
        root->addWidget(results, 1);

        resize(820, 720);
    }

    // Members are destroyed before the QWidget base deletes the child widgets, so m_data is gone
    // while the grid still exists. Without this call the grid would be left holding a pointer to a
    // destroyed data set.
    ~DemoWindow() override { m_grid->SetDataSet(nullptr); } // the grid goes after the data set

    // Sets the window up for the screenshot: a filter, a warning and an open list.
    void Arrange() {
        // Column 2 is the town. София stands in two of the eight firms, so in 10 of the 40 rows.
        m_grid->SetColumnFilter(2, QStringLiteral("софия"), false);
        m_grid->setColumnWidth(2, 110);
        m_grid->SetCurrentRecord(1, 1);
        m_town->DropDown();
        // Of the towns in the list, "ен" occurs in Плевен, Сливен and Шумен.
        m_town->DropDownWindow()->SetTypedText(QStringLiteral("ен"));
        CheckEGNEdit(m_egn);
        // The warning is shown whatever the check above returned, so the picture has it in every
        // case.
        Prompt().FieldWarning(m_egn, QStringLiteral("Невалидно ЕГН: контролната цифра не съвпада!!!"));
    }

private:
    TSimpleMemData m_data;
    TComboBoxNew* m_town;
    TComboBoxNew* m_kinds;
    TComboBoxDB* m_actions;
    QLineEdit* m_egn;
    TSLDateTimePicker* m_from;
    TSLDateTimePicker* m_to;
    TDBHintGrid* m_grid;
    TBetterNavigator* m_navigator;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vendaria"));
    SetAccessLevelSource([] { return kAdministratorLevel; }); // the demonstration may show the debug window
    DemoWindow window;
    window.move(10, 10);
    window.show();

    const QStringList args = app.arguments();
    const int shot = args.indexOf(QStringLiteral("--screenshot"));
    // An option without a file name after it runs the ordinary demo: with two arguments shot is 1,
    // and 1 + 1 reaches the size of the list.
    if (shot < 0 || shot + 1 >= args.size())
        return app.exec();

    const QString file = args[shot + 1];
    // Dialogs shown without waiting, beside the window.
    TMessageForm message(QStringLiteral("Документът е променен.\nЖелаете ли да запишете промените?"),
                         mtConfirmation, mbYesNoCancel);
    TPeriodBoxForm period(QStringLiteral("Временни разрешения"), QStringLiteral("От"), QStringLiteral("До"),
                          QDate(), QDate());
    TInputBoxForm input(QStringLiteral("Нов префикс"), QStringLiteral("Нов префикс:"), QStringLiteral("ВР-"),
                        10);
    // The lambdas may capture by reference because the window, the dialogs and the file name are
    // locals of main, which stay alive until exec has returned.
    QTimer::singleShot(300, [&] {
        // The frame's size includes the borders of the window manager and is known only once the
        // window is on the screen, hence the wait. Each dialog is likewise shown before its bottom
        // edge is used to place the next one.
        const int x = window.frameGeometry().right() + 20;
        message.move(x, 20);
        message.show();
        input.move(x, message.frameGeometry().bottom() + 30);
        input.show();
        period.move(x, input.frameGeometry().bottom() + 30);
        period.show();
        // The dialogs shown just before may have taken the focus, so the main window is activated
        // before its list is opened.
        window.activateWindow();
        window.Arrange();
    });
    QTimer::singleShot(1420, [&] { // during the third red flash
        // Window id 0 stands for the whole screen. The dialogs and the open list are windows of
        // their own, and a picture of the main window alone would lack them.
        const QPixmap pixmap = window.screen()->grabWindow(0);
        const bool saved = pixmap.save(file);
        std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
        // This ends the event loop below, and its code becomes the exit code of the program: 0 for
        // a saved picture, 1 for a failure.
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
