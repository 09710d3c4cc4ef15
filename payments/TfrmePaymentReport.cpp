/*
 * Turns the controls of one tab into report criteria, runs a single composed statement for them
 * and shows the rows in a grid. Search loads the rows into m_report and keeps the statement with
 * its where part, and Export and Letters then work on what that search left. SetupReport runs
 * ResetReport, which empties the report and refills the fee and type lists, and then reloads the
 * templates. The grid reads m_report directly, so it is detached before the report's fields are
 * cleared or the widget is destroyed.
 */
#include "payments/TfrmePaymentReport.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ShowingErrors.h"
#include "controls/WaitCursor.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "search/CriteriaWidgets.h"
#include "search/export/TfrmSaveRep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// A picker before 1920 means no date.
Date dayOf(const TSLDateTimePicker* picker) {
    // ResetReport puts 1 January 1900 into each picker, so an untouched picker falls below the
    // limit and gives an empty Date. 1 January 1920 itself still counts as a date.
    const QDate d = picker->Date();
    if (!d.isValid() || d < QDate(1920, 1, 1))
        return {};
    return Date::fromYmd(d.year(), d.month(), d.day());
}

TSLDateTimePicker* picker(const char* name) {
    auto* p = new TSLDateTimePicker;
    p->setObjectName(QString::fromUtf8(name));
    return p;
}

// Gives each item its position as data, so "Между" in cbInvoiceRange gets 1. An empty list makes a
// combo that ResetReport or SetupReport fills later.
QComboBox* combo(const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromUtf8(name));
    int key = 0;
    for (const char* item : items)
        c->addItem(QString::fromUtf8(item), key++);
    return c;
}

QPushButton* button(const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

// Keeps its own copy of the register, so the caller's may go away afterwards. SetupReport comes
// last because it writes to nearly all the controls created here.
TfrmePaymentReport::TfrmePaymentReport(const TPaymentRegister& reg, QWidget* parent)
    : QWidget(parent), m_register(reg), m_report("dxReport") {
    setObjectName(QStringLiteral("frmePaymentReport"));
    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGroupBox(QStringLiteral("Критерии"));
    criteria->setObjectName(QStringLiteral("gbReportCriteria"));
    auto* grid = new QGridLayout(criteria);
    dtpStartFrom = picker("dtpStartFrom");
    dtpStartTo = picker("dtpStartTo");
    dtpStopFrom = picker("dtpStopFrom");
    dtpStopTo = picker("dtpStopTo");
    dtpInvoiceFrom = picker("dtpInvoiceFrom");
    dtpInvoiceTo = picker("dtpInvoiceTo");
    cbTax = combo("cbTax", {});
    cbInvoiceRange = combo("cbInvoiceRange", {"-- Всички --", "Между"});
    // Criteria casts the chosen index of this combo, and of cbAnul and cbBreak, straight to an
    // enum. Moving or inserting an item therefore changes what is searched unless the enum changes
    // with it.
    cbPayments = combo("cbPayments", {"-- Всички --", "Платени", "Неплатени", "Без заявки за плащане",
                                      "Неплатени, без заявки"});
    cbType = combo("cbType", {});
    cbAnul = combo("cbAnul", {"-- Всички --", "Анулирани", "Действащи"});
    cbBreak = combo("cbBreak", {"-- Всички --", "Прекратени", "Действащи"});
    edFirm = new QLineEdit;
    edFirm->setObjectName(QStringLiteral("edFirm"));
    edBulstat = new QLineEdit;
    edBulstat->setObjectName(QStringLiteral("edBulstat"));
    chkSync = new QCheckBox(QStringLiteral("Синхронизация"));
    chkSync->setObjectName(QStringLiteral("chkSync"));
    int row = 0;
    // Places a caption and one or two controls on the current grid row, then moves row on, so
    // after a call row already names the next free line.
    auto line = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        grid->addWidget(a, row, 1);
        if (b)
            grid->addWidget(b, row, 2);
        ++row;
    };
    line("Начална дата", dtpStartFrom, dtpStartTo);
    line("Крайна дата", dtpStopFrom, dtpStopTo);
    line("Такса", cbTax);
    line("Фирма", edFirm);
    line("БУЛСТАТ/ЕГН", edBulstat);
    line("Дата фактура", cbInvoiceRange);
    // The two invoice dates belong beside cbInvoiceRange, whose line has already been passed. It
    // was laid out on row 5 and row is now 6, so row - 1 leads back to it, in columns 2 and 3.
    grid->addWidget(dtpInvoiceFrom, row - 1, 2);
    grid->addWidget(dtpInvoiceTo, row - 1, 3);
    line("Плащания", cbPayments);
    line("Тип", cbType);
    line("Анулирани плащания", cbAnul);
    line("Прекратени", cbBreak);
    grid->addWidget(chkSync, row, 1);
    layout->addWidget(criteria);
    // For payment type 7 the combo is hidden, and ResetReport loads no types into it. It then
    // holds just its first entry, whose data is 0.
    cbType->setVisible(reg.PaymentType != 7);

    auto* buttons = new QHBoxLayout;
    bbGoSearch = button("Търси", "bbGoSearch");
    bbClear = button("Изчистване", "bbClear");
    bbOffice = button("MS Office", "bbOffice");
    cbTemplate = combo("cbTemplate", {});
    bbSrchPrint = button("Писма", "bbSrchPrint");
    for (QWidget* w :
         {static_cast<QWidget*>(bbGoSearch), static_cast<QWidget*>(bbClear), static_cast<QWidget*>(bbOffice),
          static_cast<QWidget*>(cbTemplate), static_cast<QWidget*>(bbSrchPrint)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    dbgReport = new TDBHintGrid;
    dbgReport->setObjectName(QStringLiteral("dbgReport"));
    layout->addWidget(dbgReport, 1);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);

    connect(bbGoSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(bbClear, &QPushButton::clicked, this, [this] { ResetReport(); });
    connect(bbOffice, &QPushButton::clicked, this, [this] { Export(); });
    connect(bbSrchPrint, &QPushButton::clicked, this, [this] { Letters(); });
    connect(dbgReport->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { rowChanged(); });
    SetupReport();
}

TfrmePaymentReport::~TfrmePaymentReport() {
    // m_report is a member and is destroyed before QWidget deletes its child widgets, so the grid
    // must let go of it here or it would point to a dead data set.
    dbgReport->SetDataSet(nullptr);
}

// Sets up again because the constructor's run had no template source yet. This also resets the
// criteria and drops the shown report, so the letters button waits for the next Search that finds
// rows.
void TfrmePaymentReport::SetLetters(TTemplates templates, TLetters letters) {
    m_templates = std::move(templates);
    m_letters = std::move(letters);
    SetupReport();
}

void TfrmePaymentReport::SetupReport() {
    ResetReport();
    cbTemplate->clear();
    if (m_templates)
        for (const auto& [id, name] : m_templates())
            cbTemplate->addItem(name, id);
    // A single template is chosen at once. With none or several the index is -1, and Letters asks
    // for a choice before it goes on.
    cbTemplate->setCurrentIndex(cbTemplate->count() == 1 ? 0 : -1);
}

void TfrmePaymentReport::ResetReport() {
    dbgReport->SetDataSet(nullptr);
    m_report.ClearFields();
    for (TSLDateTimePicker* p :
         {dtpStartFrom, dtpStartTo, dtpStopFrom, dtpStopTo, dtpInvoiceFrom, dtpInvoiceTo})
        p->SetDate(QDate(1900, 1, 1));
    edFirm->clear();
    edBulstat->clear();
    chkSync->setChecked(false);
    cbInvoiceRange->setCurrentIndex(0);
    cbPayments->setCurrentIndex(0);
    // Annulment and termination start at index 2, "Действащи", while the other fixed lists start
    // at "-- Всички --". A fresh search is thus already narrowed by these two.
    cbAnul->setCurrentIndex(2);
    cbBreak->setCurrentIndex(2);
    cbTax->clear();
    // The first entries are added before the database is asked, so both combos have a valid index
    // 0 even without a manager or after a failed query.
    cbTax->addItem(QStringLiteral("-- Всички --"), QString());
    cbType->clear();
    cbType->addItem(QStringLiteral("-- Всички --"), 0);
    if (TSimpleManager* m = SharedManager()) {
        RunShowingErrors([&] {
            TSimpleQuery& query = m->NewQuery();
            TSimpleRelease release(query);
            query.Execute("select tax_text, tax_kasaid from taxes_kl order by tax_text", true);
            for (; !query.Eof(); query.Next())
                cbTax->addItem(QString::fromUtf8(query.Fields(0).AsString().c_str()),
                               QString::fromUtf8(query.Fields(1).AsString().c_str()));
            // Leaves the lambda only; the selection and button states after it are still set.
            if (m_register.PaymentType == 7)
                return;
            // Table and column names cannot be bound as SQL parameters, so the register's names
            // are joined into the text. The key becomes the item's data and the text its caption.
            query.Execute("select " + m_register.TypeKey + ", " + m_register.TypeText + " from " +
                              m_register.TypeList + " order by " + m_register.TypeText,
                          true);
            for (; !query.Eof(); query.Next())
                cbType->addItem(QString::fromUtf8(query.Fields(1).AsString().c_str()),
                                static_cast<int>(query.Fields(0).AsInteger()));
        });
    }
    cbTax->setCurrentIndex(0);
    cbType->setCurrentIndex(0);
    bbOffice->setEnabled(false);
    bbSrchPrint->setEnabled(false);
    lblStatus->clear();
}

TPaymentReportCriteria TfrmePaymentReport::Criteria() const {
    TPaymentReportCriteria c;
    c.startFrom = dayOf(dtpStartFrom);
    c.startTo = dayOf(dtpStartTo);
    c.stopFrom = dayOf(dtpStopFrom);
    c.stopTo = dayOf(dtpStopTo);
    // The fee travels as the item's data, read from tax_kasaid, and not as the caption the user
    // sees.
    c.feeCodes = ToUtf8(cbTax->currentData().toString());
    c.firmName = ToUtf8(edFirm->text());
    c.bulstat = ToUtf8(edBulstat->text());
    c.invoiceRange = cbInvoiceRange->currentIndex() > 0 ? drBetween : drAll;
    c.invoiceFrom = dayOf(dtpInvoiceFrom);
    c.invoiceTo = dayOf(dtpInvoiceTo);
    // A combo with nothing selected reports -1, which max turns into 0, the first entry. Index 3,
    // "Без заявки за плащане", becomes the enum value 3.
    c.payments = static_cast<TReportPayments>(std::max(0, cbPayments->currentIndex()));
    c.typeId = cbType->currentData().toInt();
    c.annulled = static_cast<TReportState>(std::max(0, cbAnul->currentIndex()));
    c.terminated = static_cast<TReportState>(std::max(0, cbBreak->currentIndex()));
    return c;
}

// Works from the controls to the grid in a fixed order: optional synchronisation, composing,
// loading, then columns and buttons. Everything that can fail in the database sits in the try
// block, so the grid is attached again only after a complete load.
bool TfrmePaymentReport::Search() {
    try {
        WaitCursor wait;
        // Runs before the select, so that the report already sees what the synchronisation
        // changed. A ticked box has no effect without a cash desk.
        if (chkSync->isChecked() && CashDesk())
            TCommonPayment::SyncAllPayments();
        TCondition where;
        TCondition statement = ComposePaymentReport(m_register, Criteria(), &where);
        dbgReport->SetDataSet(nullptr);
        {
            TSimpleQuery& query = RequireSharedManager().NewQuery();
            TSimpleRelease release(query);
            statement.BindTo(query.Params());
            query.Execute(statement.text, true);
            m_report.ClearFields();
            m_report.LoadFrom(query);
        }
        // Stored only after the rows are loaded, so the pair describes the last search that
        // succeeded. Both come from the same ComposePaymentReport call and must stay together for
        // Letters.
        m_lastSql = std::move(statement);
        m_lastWhere = std::move(where);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
    dbgReport->SetDataSet(&m_report);
    TMemDataModel* model = dbgReport->Model();
    model->ClearColumns();
    std::vector<std::pair<const char*, const char*>> columns = {{"DOCNUM", "№"},
                                                                {"DOCDATE", "Дата"},
                                                                {"DOCTYPE", "Тип"},
                                                                {"DEALER_NAME", "Фирма"},
                                                                {"DEALER_BULSTAT", "БУЛСТАТ"},
                                                                {"P_DTSTART", "Плащане от"},
                                                                {"P_DTSTOP", "Плащане до"},
                                                                {"P_INFO", "Такса"},
                                                                {"P_VAL", "Цена"},
                                                                {"P_INVOICENUMBERS", "Фактура №"},
                                                                {"P_INVOICEDATE", "Фактура - дата"}};
    // Registers with site data get four more columns after the eleven common ones.
    if (m_register.SiteColumns)
        columns.insert(columns.end(), {{"OT_TEXT", "Обект тип"},
                                       {"OBJCITYTEXT", "Нас. място"},
                                       {"UL_TEXT", "Улица"},
                                       {"O_ULNOM", "Улица №"}});
    // A column is added only if the loaded report has its field, so a statement that selects fewer
    // fields gives a narrower grid.
    for (const auto& [field, caption] : columns)
        if (m_report.FieldIndex(field) >= 0)
            model->AddColumn(field, QString::fromUtf8(caption));
    model->Reload();
    const int rows = m_report.RecordCount();
    lblStatus->setText(rows == 0 ? QStringLiteral("Няма намерени записи.")
                                 : QStringLiteral("Намерени са %1 записи.").arg(rows));
    bbOffice->setEnabled(rows > 0);
    // Letters need both rows and a callback from SetLetters; Export needs rows alone.
    bbSrchPrint->setEnabled(rows > 0 && static_cast<bool>(m_letters));
    return true;
}

void TfrmePaymentReport::rowChanged() {
    const int position = dbgReport->CurrentRecord();
    // The grid gives a position in the view, which ViewRow turns into the stored row before any
    // field is read. The field indexes are checked as well, because a cleared report has no
    // columns.
    const int id = m_report.FieldIndex("P_ID"), toid = m_report.FieldIndex("P_TOID");
    if (position < 0 || position >= m_report.RecordCount() || id < 0 || toid < 0)
        return;
    const int row = m_report.ViewRow(position);
    // A document listed without a request has a null P_ID, so neither of the two texts applies to
    // it.
    if (m_report.IsNull(row, id))
        return;
    // A P_TOID that is neither null nor 0 marks a request held by the cash desk; null and 0 both
    // mean a local one.
    lblStatus->setText(!m_report.IsNull(row, toid) && m_report.Int(row, toid) != 0
                           ? QStringLiteral("Плащането е към модул Каса")
                           : QStringLiteral("Плащането е локално"));
}

void TfrmePaymentReport::Export() {
    if (m_report.RecordCount() > 0)
        ExportDBGrid(*dbgReport, this);
}

// Hands over the statement kept by the last successful Search, not the current controls, so
// criteria edited since then do not affect the letters. The template is passed as the id stored in
// the combo's item data.
void TfrmePaymentReport::Letters() {
    if (!m_letters || m_report.RecordCount() == 0)
        return;
    if (cbTemplate->currentIndex() < 0) {
        Prompt().Warning(QStringLiteral("Няма избран шаблон!"));
        return;
    }
    RunShowingErrors([this] { m_letters(this, m_lastSql, m_lastWhere, cbTemplate->currentData().toInt()); });
}

} // namespace vendaria
