/*
 * Loads the requests of a base period for one register, lets the user change their prices, and
 * makes new requests from them for a work period. The records live in m_rows, which the grid only
 * displays, so the grid is detached each time they are cleared or reloaded. Load fills m_rows,
 * AskPrice changes amounts in memory, and Save passes the records on and then empties them. During
 * a save the progress callback keeps the window responsive and carries the request to stop.
 */
#include "payments/TfrmPaymentRepeat.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ShowingErrors.h"
#include "controls/WaitCursor.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentDialogs.h"
#include "payments/PaymentRegister.h"
#include "payments/PaymentRepeat.h"
#include "shell/UserRights.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <set>

namespace vendaria {

namespace {

Date dayOf(const QDate& d) {
    return Date::fromYmd(d.year(), d.month(), d.day());
}

// The captions are Cyrillic UTF-8 literals, hence fromUtf8. The object name is set so the widget
// can be found by it.
QPushButton* button(const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

TfrmPaymentRepeat::TfrmPaymentRepeat(QWidget* parent) : QDialog(parent), m_rows("dxRepeat") {
    setObjectName(QStringLiteral("frmPaymentRepeat"));
    setWindowTitle(QStringLiteral("Автоматизирано подаване на заявки"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto spin = [](const char* name) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromUtf8(name));
        s->setRange(1900, 2999);
        return s;
    };
    auto picker = [](const char* name) {
        auto* p = new TSLDateTimePicker;
        p->setObjectName(QString::fromUtf8(name));
        return p;
    };
    seBaseYear = spin("seBaseYear");
    seWorkYear = spin("seWorkYear");
    dtpBaseFrom = picker("dtpBaseFrom");
    dtpBaseTo = picker("dtpBaseTo");
    dtpWorkFrom = picker("dtpWorkFrom");
    dtpWorkTo = picker("dtpWorkTo");
    cbReg = new QComboBox;
    cbReg->setObjectName(QStringLiteral("cbReg"));
    cbType = new QComboBox;
    cbType->setObjectName(QStringLiteral("cbType"));
    grid->addWidget(new QLabel(QStringLiteral("Базова година")), 0, 0);
    grid->addWidget(seBaseYear, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("от")), 0, 2);
    grid->addWidget(dtpBaseFrom, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("до")), 0, 4);
    grid->addWidget(dtpBaseTo, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Нова година")), 1, 0);
    grid->addWidget(seWorkYear, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("от")), 1, 2);
    grid->addWidget(dtpWorkFrom, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("до")), 1, 4);
    grid->addWidget(dtpWorkTo, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Регистър")), 2, 0);
    grid->addWidget(cbReg, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Тип")), 2, 3);
    grid->addWidget(cbType, 2, 4, 1, 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnLoad = button("Зареди", "btnLoad");
    btnPrice = button("Цена", "btnPrice");
    btnSave = button("Запиши данни", "btnSave");
    btnStop = button("Прекъсване", "btnStop");
    for (QPushButton* b : {btnLoad, btnPrice, btnSave, btnStop})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    dbgRows = new TDBHintGrid;
    dbgRows->setObjectName(QStringLiteral("dbgRows"));
    dbgRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(dbgRows, 1);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);

    // Registers without a name are not offered. The code travels as item data, and chosen and
    // ChooseRegister look it up there. Adding the first item selects it, but cbReg is not
    // connected yet, so no types are queried.
    for (const TPaymentRegister& r : PaymentRegisters())
        if (!r.RegisterName.empty())
            cbReg->addItem(QString::fromUtf8(r.RegisterName.c_str()), r.RegisterCode);
    // Sets the two pickers to the whole year: 2024 gives 01.01.2024 to 31.12.2024. The spin box's
    // lowest value, 1900, leaves them alone.
    auto yearRange = [](QSpinBox* year, TSLDateTimePicker* from, TSLDateTimePicker* to) {
        connect(year, &QSpinBox::valueChanged, year, [from, to](int y) {
            if (y > 1900) {
                from->SetDate(QDate(y, 1, 1));
                to->SetDate(QDate(y, 12, 31));
            }
        });
    };
    yearRange(seBaseYear, dtpBaseFrom, dtpBaseTo);
    yearRange(seWorkYear, dtpWorkFrom, dtpWorkTo);
    // Changing the base year also sets the work year to the next one, whose own handler then moves
    // the work dates. Changing the work year has no effect on the base year.
    connect(seBaseYear, &QSpinBox::valueChanged, this, [this](int y) { seWorkYear->setValue(y + 1); });
    connect(cbReg, &QComboBox::currentIndexChanged, this, [this] { fillTypes(); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { Load(); });
    connect(btnPrice, &QPushButton::clicked, this, [this] { AskPrice(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { Stop(); });
    // Needs all the widgets and connections above; it also undoes the selection that filling cbReg
    // caused.
    ClearCriteria();
}

// Members are destroyed before the base class deletes the child widgets, so the grid would outlive
// m_rows and still point to it if it were not detached here.
TfrmPaymentRepeat::~TfrmPaymentRepeat() {
    dbgRows->SetDataSet(nullptr);
}

void TfrmPaymentRepeat::ClearCriteria() {
    // Detached before the fields go, so the grid cannot ask for columns that no longer exist.
    dbgRows->SetDataSet(nullptr);
    m_rows.ClearFields();
    const int year = QDate::currentDate().year();
    seBaseYear->setValue(year);
    seWorkYear->setValue(year + 1);
    // The dates are set explicitly because a spin box that already shows the year emits no signal,
    // and dates changed by hand would then remain.
    dtpBaseFrom->SetDate(QDate(year, 1, 1));
    dtpBaseTo->SetDate(QDate(year, 12, 31));
    dtpWorkFrom->SetDate(QDate(year + 1, 1, 1));
    dtpWorkTo->SetDate(QDate(year + 1, 12, 31));
    // Clearing the selection runs fillTypes if a register was chosen, which empties the types and
    // returns without a query.
    cbReg->setCurrentIndex(-1);
    cbType->clear();
    btnStop->setEnabled(false);
    lblStatus->clear();
}

void TfrmPaymentRepeat::ChooseRegister(int registerCode) {
    // An unknown code makes findData return -1, which clears the selection. A change of selection
    // also refills the types through the signal.
    cbReg->setCurrentIndex(cbReg->findData(registerCode));
}

// Null means that no register is selected or that its code is not in the list; callers must check
// for it.
const TPaymentRegister* TfrmPaymentRepeat::chosen() const {
    if (cbReg->currentIndex() < 0)
        return nullptr;
    for (const TPaymentRegister& r : PaymentRegisters())
        if (r.RegisterCode == cbReg->currentData().toInt())
            return &r;
    return nullptr;
}

void TfrmPaymentRepeat::fillTypes() {
    cbType->clear();
    const TPaymentRegister* reg = chosen();
    if (!reg)
        return;
    // Added before the query, so this choice is still there when reading the types fails and the
    // error is shown. Its value 0 is also what Load passes when no type is selected.
    cbType->addItem(QStringLiteral("---Всички---"), 0);
    RunShowingErrors([&] {
        TSimpleQuery& query = RequireSharedManager().NewQuery();
        TSimpleRelease release(query);
        // Table and column names cannot be bound as parameters, so they are joined in from the
        // register's description.
        query.Execute("select " + reg->TypeKey + ", " + reg->TypeText + " from " + reg->TypeList +
                          " order by " + reg->TypeText,
                      true);
        for (; !query.Eof(); query.Next())
            cbType->addItem(QString::fromUtf8(query.Fields(1).AsString().c_str()),
                            static_cast<int>(query.Fields(0).AsInteger()));
    });
    cbType->setCurrentIndex(0);
}

bool TfrmPaymentRepeat::Load() {
    // The base year must lie strictly before the work year; equal years are refused too.
    if (seBaseYear->value() >= seWorkYear->value()) {
        Prompt().FieldWarning(
            seBaseYear, QStringLiteral("Базовата година не може да е по-голяма от годината за прехвърляне!"));
        return false;
    }
    const TPaymentRegister* reg = chosen();
    if (!reg) {
        Prompt().FieldWarning(cbReg, QStringLiteral("Моля изберете регистър!"));
        return false;
    }
    const int typeId = cbType->currentIndex() < 0 ? 0 : cbType->currentData().toInt();
    const Date from = dayOf(dtpBaseFrom->Date()), to = dayOf(dtpBaseTo->Date());
    // From here until the new data is attached the grid is empty, so a failed or declined load
    // leaves no old rows on screen.
    dbgRows->SetDataSet(nullptr);
    m_rows.ClearFields();
    try {
        WaitCursor wait;
        int withoutCode = 0;
        // The count and the load run in one transaction. The question to the user comes after it
        // has ended, so it is not held open while the user decides.
        RunInTransaction(RequireSharedManager().Database(), [&] {
            withoutCode = TPaymentRepeat::CountWithoutCode(*reg, typeId, from, to);
            TPaymentRepeat::Load(*reg, typeId, from, to, m_rows);
        });
        if (withoutCode > 0 &&
            Prompt().Message(
                QStringLiteral("Има записи без идентификатор за такса!!!\rМоля свържете се с екипа по "
                               "поддръжка на модул Общинска Търговия!!!\rИскате ли да продължите? "),
                mtConfirmation, mbYesNo) != mrYes) {
            // Any answer but yes discards the rows just loaded, which leaves Save nothing to work
            // on.
            m_rows.ClearFields();
            return false;
        }
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
    // Attached only after loading has finished, and before the columns are defined on the grid's
    // model.
    dbgRows->SetDataSet(&m_rows);
    TMemDataModel* model = dbgRows->Model();
    model->ClearColumns();
    const std::pair<const char*, const char*> columns[] = {{"DOCNUM", "№"},
                                                           {"DOCDATE", "Дата"},
                                                           {"P_DTSTART", "Плащане от"},
                                                           {"P_DTSTOP", "Плащане до"},
                                                           {"F_NAME", "Фирма полз."},
                                                           {"P_INFO", "Такса"},
                                                           {"P_VAL", "Цена"},
                                                           {"P_INVOICEDATE", "Платено"}};
    // Fields that the loaded data does not have are skipped, so the same list serves registers
    // with different fields.
    for (const auto& [field, caption] : columns)
        if (m_rows.FieldIndex(field) >= 0)
            model->AddColumn(field, QString::fromUtf8(caption));
    model->Reload();
    lblStatus->setText(QStringLiteral("%1 записа.").arg(m_rows.RecordCount()));
    return true;
}

// Asks until the amount can be read or the user cancels; cancelling changes nothing. The new
// amount goes into m_rows only, and Save takes it from there.
void TfrmPaymentRepeat::AskPrice() {
    if (m_rows.RecordCount() == 0)
        return;
    QString text;
    double amount = 0;
    for (;;) {
        if (!Prompt().InputBox(QStringLiteral("Цена за лиценз"), QStringLiteral("Цена:"), text))
            return;
        if (TCommonPayment::ParseAmount(ToUtf8(text), amount))
            break;
        Prompt().Error(QStringLiteral("Не коректна стойност за цена!!!"));
    }
    // The selection lists cells, and the set reduces them to rows: three selected cells in one row
    // give one position.
    std::set<int> positions;
    for (const QModelIndex& index : dbgRows->selectionModel()->selectedIndexes())
        positions.insert(index.row());
    // With nothing selected the price goes to the current record, if there is one.
    if (positions.empty() && dbgRows->CurrentRecord() >= 0)
        positions.insert(dbgRows->CurrentRecord());
    // Looked up once for all rows. A negative invoice index means the data has no such field, and
    // then no row counts as paid.
    const int value = m_rows.FieldIndex("P_VAL"), invoice = m_rows.FieldIndex("P_INVOICENUMBERS");
    for (int position : positions) {
        // Positions are those shown in the grid; ViewRow translates them to the record's row,
        // which SetValue and the reads here expect.
        const int row = m_rows.ViewRow(position);
        // A paid request keeps its amount.
        if (invoice >= 0 && !m_rows.IsNull(row, invoice) && !m_rows.Text(row, invoice).empty())
            continue;
        m_rows.SetValue(row, value, Value(amount));
    }
    // The grid is told to reload because the values were changed behind it, in m_rows.
    dbgRows->Model()->Reload();
}

TGroupRun TfrmPaymentRepeat::Save() {
    TGroupRun run;
    const TPaymentRegister* reg = chosen();
    if (!reg || m_rows.RecordCount() == 0)
        return run;
    // Pending clicks are handled while the save is running, so these buttons are disabled to keep
    // a second load, price change or save from starting inside it.
    for (QPushButton* b : {btnLoad, btnPrice, btnSave})
        b->setEnabled(false);
    btnStop->setEnabled(true);
    // Reset before the run; a stop left over from the previous one would end this one at its first
    // progress call.
    m_stop = false;
    RunShowingErrors([&] {
        run = TPaymentRepeat::Save(*reg, m_rows, dayOf(dtpWorkFrom->Date()), dayOf(dtpWorkTo->Date()),
                                   [this](int done, int total) {
                                       // Called back by TPaymentRepeat::Save with the progress so
                                       // far; the return value tells it whether to go on.
                                       lblStatus->setText(QStringLiteral("%1/%2").arg(done).arg(total));
                                       if (onProgress)
                                           onProgress(done, total);
                                       // Repaints the status and lets a click on btnStop be
                                       // handled. Without it the click would wait until the whole
                                       // run was over, so m_stop must be read after this call.
                                       QApplication::processEvents();
                                       return !m_stop;
                                   });
    });
    for (QPushButton* b : {btnLoad, btnPrice, btnSave})
        b->setEnabled(true);
    btnStop->setEnabled(false);
    // The rows are dropped whether the run was completed, stopped or failed. Another save needs a
    // new Load, so the same records are not submitted twice by pressing the button again.
    dbgRows->SetDataSet(nullptr);
    m_rows.ClearFields();
    lblStatus->setText(
        QStringLiteral("Направени заявки: %1; пропуснати: %2.").arg(run.Made).arg(run.Skipped));
    return run;
}

void ShowPaymentRepeat(QWidget* parent) {
    // The window is a local object and is destroyed as soon as RunPaymentDialog returns.
    TfrmPaymentRepeat window(parent);
    RunPaymentDialog(window);
}

} // namespace vendaria
