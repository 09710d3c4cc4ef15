/*
 * Makes, reprices, clears and exports payment requests for a whole search result at once.
 * PrepareGroup() must come first: it hands over the result and fills the fee list. LoadTaxes()
 * then builds the orders in m_group for the chosen fee and reveals the order controls, which work
 * on that same group. SaveOrders() and ClearOrders() run inside setRunning() and finishRun(), with
 * progress() called back between the documents to redraw and to pass on a stop. The year and the
 * two dates mirror each other, and m_settingPeriod keeps one from answering the other's change.
 */
#include "payments/TfrmePaymentGroup.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ShowingErrors.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "foundation/TextUtils.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "search/CriteriaWidgets.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/UserRights.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// The queries in this file are called query, not q as elsewhere, so that they do not hide this
// helper.
QString q(const std::string& utf8) {
    return QString::fromUtf8(utf8.c_str());
}

// This and qdate() convert in opposite directions between the pickers' type and the one m_group
// works with.
Date dayOf(const QDate& d) {
    return Date::fromYmd(d.year(), d.month(), d.day());
}

QDate qdate(Date day) {
    int y = 0, m = 0, d = 0;
    day.toYmd(y, m, d);
    return QDate(y, m, d);
}

QPushButton* button(const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

TfrmePaymentGroup::TfrmePaymentGroup(int paymentType, QWidget* parent)
    : QWidget(parent), m_group(paymentType) {
    setObjectName(QStringLiteral("frmePaymentGroup"));
    auto* layout = new QVBoxLayout(this);
    gbTax = new QGroupBox(QStringLiteral("Групова заявка"));
    gbTax->setObjectName(QStringLiteral("gbTax"));
    auto* taxLayout = new QHBoxLayout(gbTax);
    taxLayout->addWidget(new QLabel(QStringLiteral("Такса")));
    cbTaxType = new QComboBox;
    cbTaxType->setObjectName(QStringLiteral("cbTaxType"));
    cbTaxType->setMinimumWidth(260);
    taxLayout->addWidget(cbTaxType, 1);
    bTax = button("Зареди заявки", "bTax");
    taxLayout->addWidget(bTax);
    layout->addWidget(gbTax);

    gbOrders = new QGroupBox(QStringLiteral("Заявки"));
    gbOrders->setObjectName(QStringLiteral("gbOrders"));
    auto* orders = new QVBoxLayout(gbOrders);
    auto* grid = new QGridLayout;
    seTaxYear = new QSpinBox;
    seTaxYear->setObjectName(QStringLiteral("seTaxYear"));
    // The range starts far below the years that are acted on, so a low value can stand in the
    // field without touching the period: the handler below ignores what is under 1920.
    seTaxYear->setRange(0, 2999);
    dtpFrom = new TSLDateTimePicker;
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new TSLDateTimePicker;
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    edTaxText = new QLineEdit;
    edTaxText->setObjectName(QStringLiteral("edTaxText"));
    edPrice = new QLineEdit;
    edPrice->setObjectName(QStringLiteral("edPrice"));
    edPrice->setReadOnly(true);
    chkPaymentsGroupText = new QCheckBox(QStringLiteral("Добавя номер от регистъра към текста на заявката"));
    chkPaymentsGroupText->setObjectName(QStringLiteral("chkPaymentsGroupText"));
    grid->addWidget(new QLabel(QStringLiteral("Бърз избор на година")), 0, 0);
    grid->addWidget(seTaxYear, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Плащане от")), 0, 2);
    grid->addWidget(dtpFrom, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("до")), 0, 4);
    grid->addWidget(dtpTo, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Текст")), 1, 0);
    grid->addWidget(edTaxText, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Цена")), 1, 4);
    grid->addWidget(edPrice, 1, 5);
    grid->addWidget(chkPaymentsGroupText, 2, 0, 1, 6);
    orders->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    bbChangeTaxOrdersTexts = button("Текст заявки", "bbChangeTaxOrdersTexts");
    BitBtn1 = button("Цена", "BitBtn1");
    bbCloseDate = button("Запиши данни", "bbCloseDate");
    bbClearTaxOrders = button("Нулира заявки", "bbClearTaxOrders");
    bbSaveRep = button("За печат", "bbSaveRep");
    bbStop = button("Прекъсване", "bbStop");
    for (QPushButton* b : {bbChangeTaxOrdersTexts, BitBtn1, bbCloseDate, bbClearTaxOrders, bbSaveRep, bbStop})
        buttons->addWidget(b);
    buttons->addStretch(1);
    orders->addLayout(buttons);
    dbgOrders = new TDBHintGrid;
    dbgOrders->setObjectName(QStringLiteral("dbgOrders"));
    orders->addWidget(dbgOrders, 1);
    pbRun = new QProgressBar;
    pbRun->setObjectName(QStringLiteral("pbRun"));
    orders->addWidget(pbRun);
    layout->addWidget(gbOrders, 1);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);

    connect(bTax, &QPushButton::clicked, this, [this] { LoadTaxes(); });
    connect(bbChangeTaxOrdersTexts, &QPushButton::clicked, this, [this] { Retitle(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { AskPrice(); });
    connect(bbCloseDate, &QPushButton::clicked, this, [this] { SaveOrders(); });
    connect(bbClearTaxOrders, &QPushButton::clicked, this, [this] { ClearOrders(); });
    connect(bbSaveRep, &QPushButton::clicked, this, [this] { Export(); });
    connect(bbStop, &QPushButton::clicked, this, [this] { Stop(); });
    // Carries a new year to the group and from there to the pickers. Without the flag the first
    // SetDate() would trigger periodChanged() while the pickers hold the new start and the old
    // end, and that mixed period would go back into the group.
    connect(seTaxYear, &QSpinBox::valueChanged, this, [this](int year) {
        // The spin box reports values while the user types, so 2024 arrives as 2, 20, 202 and
        // 2024; only the last one passes this test.
        if (m_settingPeriod || year < 1920)
            return;
        m_group.SetYear(year);
        m_settingPeriod = true;
        dtpFrom->SetDate(qdate(m_group.PeriodStart()));
        dtpTo->SetDate(qdate(m_group.PeriodEnd()));
        m_settingPeriod = false;
    });
    connect(dtpFrom, &QDateEdit::dateChanged, this, [this] { periodChanged(); });
    connect(dtpTo, &QDateEdit::dateChanged, this, [this] { periodChanged(); });
    // At first only the fee choice can be seen; the order controls appear when LoadTaxes() has
    // succeeded.
    bbStop->setEnabled(false);
    pbRun->setVisible(false);
    gbOrders->setVisible(false);
}

TfrmePaymentGroup::~TfrmePaymentGroup() {
    // The orders live in m_group, a member that is destroyed before the child widgets are, so the
    // grid has to drop them now.
    dbgOrders->SetDataSet(nullptr);
}

// The way back from the pickers: the group gets the new period and the year field shows the year
// the group makes of it. The flag keeps that setValue() from calling SetYear(), which would
// replace the period just chosen.
void TfrmePaymentGroup::periodChanged() {
    if (m_settingPeriod)
        return;
    m_group.SetPeriod(dayOf(dtpFrom->Date()), dayOf(dtpTo->Date()));
    m_settingPeriod = true;
    seTaxYear->setValue(m_group.Year());
    m_settingPeriod = false;
}

// Resets the panel for a new search result. The rows are held by pointer and read later in
// LoadTaxes(), so the caller must keep results alive until then.
void TfrmePaymentGroup::PrepareGroup(const TCondition& lastSql, const TSimpleMemData& results) {
    m_lastSql = lastSql;
    m_results = &results;
    // Detached before the fields are cleared, so the grid never shows a set that is being emptied.
    dbgOrders->SetDataSet(nullptr);
    m_group.Orders().ClearFields();
    ClearCriteria(gbOrders, false);
    // When this changes the value, the year handler also sets the group's period and both pickers.
    seTaxYear->setValue(QDate::currentDate().year());
    cbTaxType->clear();
    // A failed read is shown here and the reset still goes on to its end, with whatever fees were
    // added by then.
    RunShowingErrors([this] {
        TSimpleQuery& query = RequireSharedManager().NewQuery();
        TSimpleRelease release(query);
        query.Execute("select tax_id, tax_text from taxes_kl order by tax_text", true);
        // The fee's id travels as the item's data, and LoadTaxes() reads it back from there.
        for (; !query.Eof(); query.Next())
            cbTaxType->addItem(q(query.Fields(1).AsString()), static_cast<int>(query.Fields(0).AsInteger()));
    });
    // A combo box selects its first entry by itself when it is filled; -1 undoes that, so the user
    // has to choose a fee before loading.
    cbTaxType->setCurrentIndex(-1);
    gbTax->setEnabled(true);
    gbOrders->setVisible(false);
    lblStatus->clear();
}

// Loads the orders, tunes them to the fee and then fills the fields from the group. The checks
// throw EPayment, which the wrapper turns into a message, and the steps after a failed one are not
// run.
void TfrmePaymentGroup::LoadTaxes() {
    RunShowingErrors([this] {
        if (!CashDesk())
            throw EPayment(TCommonPayment::kLinkError);
        CheckRight(7, 1601);
        if (cbTaxType->currentIndex() < 0 || ClearStr(ToUtf8(cbTaxType->currentText())).empty()) {
            // The focus moves before the throw, as nothing after it in this block is run.
            cbTaxType->setFocus();
            throw EPayment("Изберете такса");
        }
        if (!m_results)
            return;
        // Load() refills the set the grid is looking at, so the grid lets go first and
        // showOrders() attaches it again.
        dbgOrders->SetDataSet(nullptr);
        m_group.Load(*m_results, m_lastSql, true);
        const TGroupFee fee = TPaymentGroup::ReadFee(cbTaxType->currentData().toInt());
        showOrders();
        // The rows are already listed at this point, but without a tuning the text, price and
        // period below are not filled in and the order controls are not revealed.
        if (!m_group.Tune(fee))
            return;
        // Under the flag, because the handler would otherwise call SetYear() and overwrite the
        // period the group already has.
        m_settingPeriod = true;
        seTaxYear->setValue(m_group.Year());
        m_settingPeriod = false;
        // The period flows one way or the other. With a year of at least 1920 the group's dates go
        // to the pickers; otherwise the dates standing in the pickers become the group's period.
        if (m_group.Year() >= 1920) {
            m_settingPeriod = true;
            dtpFrom->SetDate(qdate(m_group.PeriodStart()));
            dtpTo->SetDate(qdate(m_group.PeriodEnd()));
            m_settingPeriod = false;
        } else {
            m_group.SetPeriod(dayOf(dtpFrom->Date()), dayOf(dtpTo->Date()));
        }
        edTaxText->setText(q(m_group.OrderText));
        // Shows the amount of the first tuning only, and relies on a successful Tune() having left
        // at least one.
        edPrice->setText(QString::number(m_group.Tunings().front().Amount, 'f', 2));
        gbOrders->setVisible(true);
    });
}

// "Платено" and "Анулирано" as the clerks read them.
void TfrmePaymentGroup::markTexts() {
    // The two text columns are added on the first call for a loaded set and reused later, so this
    // can run again after a save without adding them twice.
    TSimpleMemData& d = m_group.Orders();
    int paid = d.FieldIndex("PAID_TEXT"), annulled = d.FieldIndex("ANNUL_TEXT");
    if (paid < 0)
        paid = d.AddField("PAID_TEXT", DataType::String, 4);
    if (annulled < 0)
        annulled = d.AddField("ANNUL_TEXT", DataType::String, 4);
    const int invoice = d.FieldIndex("P_INVOICEDATE"), flags = d.FieldIndex("P_FLAGS");
    for (int i = 0; i < d.RecordCount(); ++i) {
        const int row = d.ViewRow(i);
        // An order counts as paid once it has an invoice date, whatever the date is.
        const bool isPaid = invoice >= 0 && !d.IsNull(row, invoice);
        const std::string f = flags >= 0 && !d.IsNull(row, flags) ? std::string(d.Text(row, flags)) : "";
        d.SetValue(row, paid, Value(isPaid ? "Да" : "Не"));
        // The third character of the flags marks an annulled order: "0010" gives "Да", while
        // "0100" or a NULL gives "Не".
        d.SetValue(row, annulled, Value(f.size() > 3 && f[2] == '1' ? "Да" : "Не"));
    }
}

void TfrmePaymentGroup::showOrders() {
    // Comes before the grid is attached, so that PAID_TEXT and ANNUL_TEXT already exist when the
    // columns are chosen.
    markTexts();
    dbgOrders->SetDataSet(&m_group.Orders());
    TMemDataModel* model = dbgOrders->Model();
    model->ClearColumns();
    const std::pair<const char*, const char*> columns[] = {
        {"NUM", "№"},      {"NUMDATE", "Дата"},      {"DEALER_NAME", "Фирма полз."}, {"P_INFO", "Такса"},
        {"P_VAL", "Цена"}, {"PAID_TEXT", "Платено"}, {"ANNUL_TEXT", "Анулирано"}};
    // Columns the loaded set does not have are left out, so registers with different fields can
    // share this list.
    for (const auto& [field, caption] : columns)
        if (m_group.Orders().FieldIndex(field) >= 0)
            model->AddColumn(field, QString::fromUtf8(caption));
    model->Reload();
    lblStatus->setText(QStringLiteral("%1 записа.").arg(m_group.Orders().RecordCount()));
}

// Asks first, because the texts of the orders are generated anew. The typed text must reach
// m_group before Retitle() is called, since the group has no access to the field.
void TfrmePaymentGroup::Retitle() {
    if (Prompt().Message(QStringLiteral("Сигурни ли сте, че искате да се генерират всички текстове наново?"),
                         mtConfirmation, mbYesNo) != mrYes)
        return;
    m_group.OrderText = ToUtf8(edTaxText->text());
    m_group.Retitle(chkPaymentsGroupText->isChecked());
    dbgOrders->Model()->Reload();
}

void TfrmePaymentGroup::AskPrice() {
    // Declared outside the loop, so a refused price comes back in the box for correction. The loop
    // ends with a valid amount or with cancel, and cancel leaves the prices as they were.
    QString text;
    for (;;) {
        if (!Prompt().InputBox(QStringLiteral("Цена за лиценз"), QStringLiteral("Цена:"), text))
            return;
        double amount = 0;
        if (TCommonPayment::ParseAmount(ToUtf8(text), amount)) {
            m_group.SetPrice(amount);
            dbgOrders->Model()->Reload();
            return;
        }
        Prompt().Error(QStringLiteral("Не коректна стойност за цена!!!"));
    }
}

// Called back by the group with the documents done so far; returning false asks it to stop.
bool TfrmePaymentGroup::progress(int done, int total) {
    // The maximum goes first, because a progress bar ignores a value above its range: 150 of 300
    // would be lost while the maximum is still 100.
    pbRun->setMaximum(total);
    pbRun->setValue(done);
    lblStatus->setText(QStringLiteral("%1/%2").arg(done).arg(total));
    if (onProgress)
        onProgress(done, total);
    // The run holds the interface thread, so a click on bbStop can be handled only here. Other
    // events are let in as well, which is why setRunning() disables the remaining buttons and the
    // run methods test m_running.
    QApplication::processEvents();
    return !m_stop;
}

// Switches between idle and running. m_stop is cleared both ways, so a stop asked for in one run
// cannot end the next one at its first document.
void TfrmePaymentGroup::setRunning(bool running) {
    m_running = running;
    m_stop = false;
    // The casts give the list a single element type; a group box and push buttons would not deduce
    // one by themselves.
    for (QWidget* w : {static_cast<QWidget*>(gbTax), static_cast<QWidget*>(bbChangeTaxOrdersTexts),
                       static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(bbCloseDate),
                       static_cast<QWidget*>(bbClearTaxOrders), static_cast<QWidget*>(bbSaveRep)})
        w->setEnabled(!running);
    bbStop->setEnabled(running);
    pbRun->setVisible(running);
    pbRun->setValue(0);
}

void TfrmePaymentGroup::SaveOrders() {
    // Events are processed during a run, so this method could be entered again before the first
    // call has returned.
    if (m_running)
        return;
    if (ClearStr(ToUtf8(edTaxText->text())).empty()) {
        Prompt().FieldWarning(edTaxText, QStringLiteral("Полето текст на заявката, не може да бъде празно"));
        return;
    }
    // Read again at this point, as the field may have been edited since LoadTaxes() filled it.
    m_group.OrderText = ToUtf8(edTaxText->text());
    setRunning(true);
    // Stays empty if Save() throws. finishRun() is outside the wrapper, so the controls are
    // released after a failure too.
    QString summary;
    RunShowingErrors([&] {
        const TGroupRun run = m_group.Save([this](int done, int total) { return progress(done, total); });
        summary = QStringLiteral("Направени заявки: %1; изпратени цени: %2; с заявка за периода: %3.")
                      .arg(run.Made)
                      .arg(run.Repriced)
                      .arg(run.Skipped);
        // A run stopped after 3 of 10 rows adds "Прекъснато след 3 от 10 документа." to the
        // counts.
        if (run.Stopped)
            summary += QStringLiteral(" Прекъснато след %1 от %2 документа.")
                           .arg(run.Done)
                           .arg(m_group.Orders().RecordCount());
    });
    finishRun(summary);
}

// Shared end of both runs, successful or not. The texts are worked out again because the run may
// have changed the fields they come from. Hiding the order controls sends the user back through
// LoadTaxes() before the next run.
void TfrmePaymentGroup::finishRun(const QString& summary) {
    setRunning(false);
    markTexts();
    dbgOrders->Model()->Reload();
    lblStatus->setText(summary);
    gbTax->setEnabled(true);
    gbOrders->setVisible(false);
}

void TfrmePaymentGroup::ClearOrders() {
    if (m_running)
        return;
    QString reason;
    // Repeats until there is a reason or the user cancels. A reason of spaces alone is refused,
    // and setRunning() is called only afterwards, so a cancel has nothing to undo.
    for (;;) {
        if (!Prompt().InputBox(QStringLiteral("Причина за премахване на заявки"), QStringLiteral("Причина:"),
                               reason))
            return;
        if (!reason.trimmed().isEmpty())
            break;
        Prompt().Error(QStringLiteral("Причината не може да бъде празна!!!"));
    }
    setRunning(true);
    QString summary;
    RunShowingErrors([&] {
        // The reason is passed without its outer spaces, in the same form in which it was tested.
        const TGroupRun run = m_group.Reset(ToUtf8(reason.trimmed()),
                                            [this](int done, int total) { return progress(done, total); });
        summary = QStringLiteral("Премахнати заявки: %1.").arg(run.Removed);
    });
    finishRun(summary);
}

void TfrmePaymentGroup::Export() {
    // With no orders loaded the button does nothing.
    if (m_group.Orders().RecordCount() > 0)
        ExportDBGrid(*dbgOrders, this);
}

} // namespace vendaria
