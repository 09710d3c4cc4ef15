/*
 * Shows the payment requests of one document in a grid and carries out the actions on them.
 * InitPayments sets the document, RefreshPayments loads its requests into dxPayment, and
 * rowChanged sets the buttons and status from the current row. The actions read that row through
 * Current and reload after a change, so the grid shows what the database holds. P_TOID splits the
 * work: a non-zero value sends edits through the cash desk, while zero or null opens the local
 * editor. Button actions run inside RunShowingErrors, so the helpers they call may throw.
 */
#include "payments/TfrmePayments.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/ShowingErrors.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDesk.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentDialogs.h"
#include "payments/TTaxEditForm.h"
#include "payments/TTaxesForPeriodForm.h"
#include "payments/TfrmPaymentsOld.h"
#include "payments/TfrmPeriod.h"
#include "shell/ActionLog.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// The first argument of each CheckRight call here. The second names the right: 1601 for adding
// requests, 1602 for editing them and 1604 for deleting one.
constexpr int kLevel = 7;

QString q(const std::string& utf8) {
    return QString::fromUtf8(utf8.c_str());
}

bool linked() {
    // Asked afresh at each use instead of being remembered, so an action sees the link as it is at
    // that moment.
    return CashDesk() != nullptr;
}

// The tab's comment for a changed cash-desk amount, by payment type (1 to 5).
const char* priceComment(int paymentType) {
    // Other types give a null pointer, which ChangePrice must replace before passing the comment
    // on.
    switch (paymentType) {
    case 1:
        return "Смяна цена на заявка за лиценз ";
    case 2:
        return "Смяна цена на заявка за вр. разрешително ";
    case 3:
        return "Смяна цена на заявка за уведомление ";
    case 4:
        return "Смяна цена на заявка за категоризация ";
    case 5:
        return "Смяна цена на заявка за таксита ";
    default:
        return nullptr;
    }
}

// Null reads as 0, which lets callers treat a P_TOID that is null and one that is 0 alike, as a
// local request.
int asInt(const Value& v) {
    return v.isNull() ? 0 : static_cast<int>(v.asInt());
}

// Drops the time of day, and turns null into an empty Date.
Date asDay(const Value& v) {
    return v.isNull() ? Date{} : v.asDateTime().date();
}

} // namespace

// Builds the controls, connects them and ends with ClearPayments, which touches the grid, the fee
// list, the status bar and the row buttons, so all of them must exist by then.
TfrmePayments::TfrmePayments(QWidget* parent) : QWidget(parent), dxPayment("dxPayment") {
    setObjectName(QStringLiteral("frmePayments"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Такса")));
    cbTaxType = new QComboBox;
    cbTaxType->setObjectName(QStringLiteral("cbTaxType"));
    cbTaxType->setMinimumWidth(260);
    top->addWidget(cbTaxType, 1);
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    bbNewTaxOrder = button("Нова заявка", "bbNewTaxOrder");
    bbOldPayments = button("Стари Плащания", "bbOldPayments");
    bbGroupTaxes = button("Групови", "bbGroupTaxes");
    bbErase = button("Премахване", "bbErase");
    bbPriceEdit = button("Редакция цена", "bbPriceEdit");
    bbTaxEdit = button("Редакция такса", "bbTaxEdit");
    bbDoc = button("Документи", "bbDoc");
    bbRefresh = button("Обновяване", "bbRefresh");
    for (QPushButton* b : {bbNewTaxOrder, bbOldPayments, bbGroupTaxes})
        top->addWidget(b);
    layout->addLayout(top);
    uiResultGrid = new TDBHintGrid;
    uiResultGrid->setObjectName(QStringLiteral("uiResultGrid"));
    layout->addWidget(uiResultGrid, 1);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {bbErase, bbPriceEdit, bbTaxEdit, bbDoc, bbRefresh})
        bottom->addWidget(b);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    sbPayments = new QStatusBar;
    sbPayments->setObjectName(QStringLiteral("sbPayments"));
    sbPayments->setSizeGripEnabled(false);
    layout->addWidget(sbPayments);

    connect(bbNewTaxOrder, &QPushButton::clicked, this, [this] { NewTaxOrder(); });
    connect(bbOldPayments, &QPushButton::clicked, this, [this] { OldPayments(); });
    connect(bbGroupTaxes, &QPushButton::clicked, this, [this] { GroupTaxes(); });
    connect(bbErase, &QPushButton::clicked, this, [this] { Erase(); });
    connect(bbPriceEdit, &QPushButton::clicked, this, [this] { PriceEdit(); });
    connect(bbTaxEdit, &QPushButton::clicked, this, [this] { TaxEdit(); });
    connect(bbDoc, &QPushButton::clicked, this, [this] { ShowInvoice(); });
    // The button always asks for synchronisation, whatever the user's AutoSyncDavu setting says.
    // RefreshPayments lets its errors out, so the call is wrapped here.
    connect(bbRefresh, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { RefreshPayments(true); }); });
    connect(uiResultGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { rowChanged(); });
    ClearPayments();
}

TfrmePayments::~TfrmePayments() {
    // The child grid outlives dxPayment during destruction, because members go before QWidget
    // deletes its children. Detaching keeps it from reading a destroyed data set.
    uiResultGrid->SetDataSet(nullptr);
}

void TfrmePayments::reloadFees() {
    cbTaxType->clear();
    // Without a cash desk the fee may be typed freely, which suits OldPayments, since that passes
    // the fee as text. With a link only listed fees can be chosen, each carrying its tax_id as
    // data.
    cbTaxType->setEditable(!linked());
    TSimpleManager* m = SharedManager();
    if (!m)
        return;
    TSimpleQuery& query = m->NewQuery();
    TSimpleRelease release(query);
    query.Execute("select tax_id, tax_text from taxes_kl order by tax_text", true);
    for (; !query.Eof(); query.Next())
        cbTaxType->addItem(q(query.Fields(1).AsString()), static_cast<int>(query.Fields(0).AsInteger()));
}

// Returns to the state with no document. m_open is cleared first, so a row change fired while the
// grid is detached finds no current row, and the closing rowChanged then disables the row buttons.
void TfrmePayments::ClearPayments() {
    m_open = false;
    m_document = {};
    uiResultGrid->SetDataSet(nullptr);
    dxPayment.ClearFields();
    RunShowingErrors([this] { reloadFees(); });
    sbPayments->clearMessage();
    rowChanged();
}

// Switches the tab to another document. The fees are reloaded and the requests loaded in separate
// guarded steps, so a failure with the fee list does not stop the requests from being shown.
void TfrmePayments::InitPayments(const TPaymentDocument& document) {
    m_document = document;
    RunShowingErrors([this] { reloadFees(); });
    if (cbTaxType->count() > 0)
        cbTaxType->setCurrentIndex(0);
    const bool readOnly = document.ReadOnly;
    // Only the three buttons that add requests are set here; those for the current row are set by
    // rowChanged after the load.
    for (QPushButton* b : {bbNewTaxOrder, bbOldPayments, bbGroupTaxes})
        b->setEnabled(!readOnly);
    // Opening a document synchronises only if the user's setting asks for it and a cash desk is
    // linked. Otherwise the stored requests are shown as they are.
    RunShowingErrors([this] { RefreshPayments(UserSetting().AutoSyncDavu && linked()); });
}

// Reloads the requests of m_document and goes to the first row. Callers that want another row must
// select it afterwards, and must read what they need from the old row beforehand.
void TfrmePayments::RefreshPayments(bool synchronise) {
    // Must come before the select, so that the rows loaded below include what the synchronisation
    // brought. An id of 0 or less skips it, but the select still runs.
    if (synchronise && m_document.DocumentId > 0)
        TCommonPayment::SyncDocumentPayments(m_document.DocumentId, m_document.PaymentType);
    // Detaching the grid and rebuilding its columns can fire row changes. The flag makes
    // rowChanged ignore them while the data set and the grid do not yet match.
    m_loading = true;
    uiResultGrid->SetDataSet(nullptr);
    dxPayment.ClearFields();
    {
        TSimpleQuery& query = RequireSharedManager().NewQuery();
        TSimpleRelease release(query);
        query.Params().ParamByName("P_ID").SetAsInteger(m_document.DocumentId);
        query.Params().ParamByName("P_TYPE").SetAsInteger(m_document.PaymentType);
        // The left joins keep a request whose firm or user is missing, with nulls in those
        // columns. The order by p_num puts the highest number last, which is what selectLast
        // relies on to reach a new request.
        query.Execute(
            "select payment.*,firms.*,users.* from payment \r\nleft join firms on f_id=p_firmid \r\nleft "
            "join users on payment.p_uid = users.user_id \r\nwhere (p_id=:p_id) and (p_type=:p_type) "
            "\r\norder by p_num \r\n",
            true);
        dxPayment.LoadFrom(query);
    }
    m_open = true;
    uiResultGrid->SetDataSet(&dxPayment);
    TMemDataModel* model = uiResultGrid->Model();
    model->ClearColumns();
    const std::pair<const char*, const char*> columns[] = {{"P_NUM", "№"},
                                                           {"P_DATA", "Заявка дата"},
                                                           {"P_DTSTART", "Плащане от"},
                                                           {"P_DTSTOP", "Плащане до"},
                                                           {"P_INFO", "Такса"},
                                                           {"P_INVOICENUMBERS", "Фактура №"},
                                                           {"P_INVOICEDATE", "Фактура - дата"},
                                                           {"P_VAL", "Цена"},
                                                           {"F_NAME", "Търговец"},
                                                           {"P_DDS", "ДДС"},
                                                           {"P_LIXVA", "Лихва"},
                                                           {"USER_RNM", "Заявен от"}};
    for (const auto& [field, caption] : columns)
        if (dxPayment.FieldIndex(field) >= 0)
            model->AddColumn(field, QString::fromUtf8(caption));
    model->Reload();
    m_loading = false;
    SelectRow(0);
    rowChanged();
}

// Reads one column of the current row. Nothing loaded, no row or an unknown column all give a null
// Value, so the actions can test P_ID for null to learn whether a request is selected.
Value TfrmePayments::Current(const std::string& column) const {
    const int position = uiResultGrid->CurrentRecord();
    const int field = dxPayment.FieldIndex(column);
    if (!m_open || position < 0 || position >= dxPayment.RecordCount() || field < 0)
        return {};
    return dxPayment.GetValue(dxPayment.ViewRow(position), field);
}

// A position outside the loaded rows leaves the grid where it is, but the buttons and status are
// still brought up to date. With three rows, 0 to 2 are accepted.
void TfrmePayments::SelectRow(int position) {
    if (m_open && position >= 0 && position < dxPayment.RecordCount())
        uiResultGrid->SetCurrentRecord(position, 0);
    rowChanged();
}

void TfrmePayments::selectLast() {
    // With no rows this passes -1, which SelectRow ignores.
    SelectRow(dxPayment.RecordCount() - 1);
}

void TfrmePayments::rowChanged() {
    if (m_loading)
        return;
    const Value id = Current("P_ID");
    // No request is selected, so the four buttons that need one are turned off. Refresh stays as
    // it is, since it works on the document.
    if (id.isNull()) {
        for (QPushButton* b : {bbErase, bbPriceEdit, bbTaxEdit, bbDoc})
            b->setEnabled(false);
        sbPayments->clearMessage();
        return;
    }
    const bool desk = asInt(Current("P_TOID")) != 0;
    // A request counts as paid once it has a non-empty invoice number; null and an empty text both
    // mean unpaid.
    const bool paid =
        !Current("P_INVOICENUMBERS").isNull() && !Current("P_INVOICENUMBERS").asString().empty();
    bbDoc->setEnabled(desk);
    sbPayments->showMessage(desk ? QStringLiteral("Плащането е към модул Каса")
                                 : QStringLiteral("Плащането е локално"));
    // Local requests can be changed even with an invoice number, cash-desk ones only until they
    // are paid. With P_TOID 12 and an invoice number, both halves of the condition are false and
    // the three buttons are disabled.
    for (QPushButton* b : {bbErase, bbPriceEdit, bbTaxEdit})
        b->setEnabled(!desk || !paid);
}

// Gives the tax_id of the selected entry, or 0 if there is none; callers take 0 or less as no fee
// chosen.
int TfrmePayments::chosenFee() const {
    const QVariant data = cbTaxType->currentData();
    return cbTaxType->currentIndex() >= 0 && data.isValid() ? data.toInt() : 0;
}

void TfrmePayments::NewTaxOrder() {
    RunShowingErrors([this] {
        // Without an open, stored and writable document the action ends silently, before any right
        // is checked or message shown.
        if (!m_open || m_document.DocumentId <= 0 || m_document.ReadOnly)
            return;
        // No result is read from CheckRight, so a refusal can stop the action only by throwing. It
        // therefore has to stand before anything is changed.
        CheckRight(kLevel, 1601);
        if (!linked())
            throw EPayment("Грешка при връзка с модул МОРВИК КАСА!!!");
        const int fee = chosenFee();
        if (fee <= 0) {
            Prompt().Warning(QStringLiteral("Изберете такса!"));
            return;
        }
        auto reload = [this] {
            RefreshPayments(false);
            selectLast();
        };
        try {
            // AddTaxOrders asks for the period through this callback. The dates and the text are
            // passed by reference, so the dialog can fill them in for it.
            TCommonPayment::AddTaxOrders(m_document, fee, 0, [](Date& from, Date& to, std::string& text) {
                return SelectPaymentPeriod(from, to, text);
            });
        } catch (...) {
            // What was made before the failure is shown with the failure.
            reload();
            // Passed on after the reload so that RunShowingErrors still reports it. Swallowing it
            // here would make a partly finished run look complete.
            throw;
        }
        reload();
    });
}

// Adds a request by hand and needs no cash desk. The number 0 stands where editLocal passes an
// existing request's number, and the fee goes in as the combo's text, so a typed name works too.
void TfrmePayments::OldPayments() {
    RunShowingErrors([this] {
        if (m_document.DocumentId <= 0 || m_document.ReadOnly)
            return;
        CheckRight(kLevel, 1601);
        if (EditOldPayment(m_document.DocumentId, m_document.FirmId, m_document.PaymentType, {}, {}, 0,
                           m_document.Amount, ToUtf8(cbTaxType->currentText()), this)) {
            RefreshPayments(false);
            selectLast();
        }
    });
}

void TfrmePayments::GroupTaxes() {
    RunShowingErrors([this] {
        if (m_document.DocumentId <= 0 || m_document.ReadOnly)
            return;
        CheckRight(kLevel, 1601);
        const int fee = chosenFee();
        if (fee <= 0) {
            Prompt().Warning(QStringLiteral("Изберете такса!"));
            return;
        }
        TTaxesForPeriodForm form(m_document, fee, this);
        RunPaymentDialog(form);
        // The dialog's result is not looked at. The grid is reloaded even after a cancel, so
        // requests made while the form was open still appear.
        RefreshPayments(false);
    });
}

void TfrmePayments::Erase() {
    RunShowingErrors([this] {
        if (Current("P_ID").isNull())
            return;
        CheckRight(kLevel, 1604);
        // Taken from the row before the question is asked, and used with the document and the
        // payment type to tell DeleteRequest which request is meant.
        const int number = asInt(Current("P_NUM"));
        if (!Prompt().Confirm(QStringLiteral("Да се изтрие ли заявката за такса : ") +
                              q(Current("P_INFO").asString()) + QStringLiteral("?")))
            return;
        // Only a request held by the cash desk needs the link to be deleted; a local one can go
        // without it.
        if (asInt(Current("P_TOID")) != 0 && !linked()) {
            Prompt().Error(QString::fromUtf8(TCommonPayment::kLinkError));
            return;
        }
        if (TCommonPayment::DeleteRequest(m_document.DocumentId, number, m_document.PaymentType))
            RefreshPayments(false);
    });
}

// Shared by PriceEdit and TaxEdit for local requests, as one dialog edits both price and fee. It
// has no error guard of its own and relies on theirs.
void TfrmePayments::editLocal() {
    CheckRight(kLevel, 1602);
    const int number = asInt(Current("P_NUM"));
    if (!EditOldPayment(m_document.DocumentId, m_document.FirmId, m_document.PaymentType, {}, {}, number, 0,
                        {}, this))
        return;
    // Only types 1 to 5 are logged. The log text is built after the dialog was accepted, whereas
    // ChangePrice builds its text before the change.
    if (m_document.PaymentType >= 1 && m_document.PaymentType <= 5)
        LogActionText(m_document.DocumentId, number, 0,
                      TCommonPayment::RequestLogText(m_document.DocumentId, number, m_document.PaymentType),
                      "Редактиране на данни за старо плащане ", 1602);
    RefreshPayments(false);
}

void TfrmePayments::PriceEdit() {
    RunShowingErrors([this] {
        if (Current("P_ID").isNull())
            return;
        // The cash desk must learn of a new price for its own requests, so they take ChangePrice;
        // all others are edited locally.
        if (asInt(Current("P_TOID")) != 0)
            ChangePrice();
        else
            editLocal();
    });
}

void TfrmePayments::TaxEdit() {
    RunShowingErrors([this] {
        if (Current("P_ID").isNull())
            return;
        if (asInt(Current("P_TOID")) != 0)
            ChangeTax();
        else
            editLocal();
    });
}

void TfrmePayments::ChangePrice() {
    RunShowingErrors([this] {
        if (Current("P_ID").isNull())
            return;
        CheckRight(kLevel, 1602);
        if (!linked()) {
            Prompt().Error(QString::fromUtf8(TCommonPayment::kLinkError));
            return;
        }
        const Value value = Current("P_VAL");
        const double amount = value.isNull() ? 0 : value.asFloat();
        // The amount is offered with two decimals, and leaving that text as it is ends the action.
        // A stored 12.346 is shown as 12.35, so confirming without typing does not write the
        // rounded value back.
        const QString offered = value.isNull() ? QStringLiteral("0.0") : QString::number(amount, 'f', 2);
        QString typed = offered;
        if (!Prompt().InputBox(QStringLiteral("Нова цена за таксата"), QStringLiteral("Цена:"), typed) ||
            typed == offered)
            return;
        double newAmount = 0;
        if (!TCommonPayment::ParseAmount(ToUtf8(typed), newAmount)) {
            Prompt().Error(QStringLiteral("Невалидна стойност за цена!"));
            return;
        }
        // Catches a different spelling of the same amount, such as 12.5 typed over 12.50. The text
        // comparison above lets it through, but the numbers are equal.
        if (newAmount == amount)
            return;
        const int number = asInt(Current("P_NUM"));
        // Built before ChangeRequestPrice runs, so the text describes the request as it was before
        // the new price.
        const std::string longText =
            TCommonPayment::RequestLogText(m_document.DocumentId, number, m_document.PaymentType);
        const char* comment = priceComment(m_document.PaymentType);
        TCommonPayment::ChangeRequestPrice(
            m_document.DocumentId, asInt(Current("P_TOID")), newAmount, number, m_document.PaymentType,
            TCommonPayment::DayText(asDay(Current("P_DATA"))), Current("F_NAME").asString(),
            Current("P_INFO").asString(), comment ? comment : "", longText);
        RefreshPayments(false);
    });
}

// Synchronises the one request first, then reloads and finds it again, so the edit form starts
// from the cash desk's current state and not from the row the user clicked.
void TfrmePayments::ChangeTax() {
    RunShowingErrors([this] {
        if (Current("P_ID").isNull())
            return;
        CheckRight(kLevel, 1602);
        if (!linked()) {
            Prompt().Error(QString::fromUtf8(TCommonPayment::kLinkError));
            return;
        }
        // Remembered before the reload, because RefreshPayments moves the grid to the first row
        // and Current would then describe another request.
        const int number = asInt(Current("P_NUM"));
        TCommonPayment::SyncWithDavu(m_document.DocumentId, m_document.PaymentType, asInt(Current("P_TOID")));
        RefreshPayments(false);
        int found = -1;
        const int field = dxPayment.FieldIndex("P_NUM");
        // Looks for the remembered number among the reloaded rows. For number 4 in rows numbered
        // 1, 2 and 4, found becomes 2. A missing P_NUM column ends the loop at once and leaves -1.
        for (int i = 0; i < dxPayment.RecordCount() && field >= 0; ++i)
            if (dxPayment.Int(dxPayment.ViewRow(i), field) == number)
                found = i;
        if (found < 0) {
            Prompt().Error(QStringLiteral("Грешка при синхронизация на данните за редакция!!!"));
            return;
        }
        // Must come before the reads below, since Current follows the grid's row. It also updates
        // the buttons if the request turned out to be paid.
        SelectRow(found);
        // Paid in the meantime: the request is the cash desk's now.
        if (!Current("P_INVOICENUMBERS").isNull() && !Current("P_INVOICENUMBERS").asString().empty())
            return;
        // Filled from the freshly loaded row. A null amount becomes 0 and null dates become empty
        // ones, so the form gets a complete request.
        TTaxEditForm::TRequest request;
        request.Document = m_document;
        request.Number = number;
        request.TaxOrderId = asInt(Current("P_TOID"));
        request.TaxCode = asInt(Current("P_TAXKASA"));
        request.Info = Current("P_INFO").asString();
        request.Amount = Current("P_VAL").isNull() ? 0 : Current("P_VAL").asFloat();
        request.Start = asDay(Current("P_DTSTART"));
        request.Stop = asDay(Current("P_DTSTOP"));
        request.RequestDate = asDay(Current("P_DATA"));
        request.FirmName = Current("F_NAME").asString();
        TTaxEditForm form(request, this);
        if (RunPaymentDialog(form) == QDialog::Accepted)
            RefreshPayments(false);
    });
}

// Opens the invoice of a cash-desk request. The checks go from the link to the request and then to
// its invoice, so the user gets the message for the first thing that is missing.
void TfrmePayments::ShowInvoice() {
    RunShowingErrors([this] {
        if (Current("P_ID").isNull())
            return;
        if (!linked()) {
            Prompt().Error(QString::fromUtf8(TCommonPayment::kLinkError));
            return;
        }
        if (asInt(Current("P_TOID")) == 0) {
            Prompt().Warning(QStringLiteral("Плащането не е направено през модул Каса!"));
            return;
        }
        const Value invoice = Current("P_INVOICEID");
        // A null P_INVOICEID means that nothing has been paid on this request yet, so there is no
        // invoice to preview.
        if (invoice.isNull()) {
            Prompt().Information(QStringLiteral("Няма направени плащания по избраната заявка"));
            return;
        }
        TCommonPayment::Desk().PreviewInvoice(static_cast<int>(invoice.asInt()));
    });
}

} // namespace vendaria
