/*
 * Splits a period into calendar months and makes one request per row of an editable grid. The
 * constructor checks the right, the link and the fee before it builds the window, then fills the
 * grid from the fields. From there on the grid's text is the data: Rows parses it back and Save
 * works from that result alone. All inserts of a save share one payment unit and one log group.
 */
#include "payments/TTaxesForPeriodForm.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/AmountEdit.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentUnit.h"
#include "payments/TfrmPeriod.h"
#include "shell/ActionLog.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>

namespace vendaria {

namespace {

// Matches the order of the header labels; cCount is the number of columns and must stay last.
enum Column { cStart, cStop, cComment, cToDate, cPrice, cCount };

std::string trimmed(const std::string& text) {
    return ToUtf8(ToQString(text).trimmed());
}

Date firstOfNextMonth(Date day) {
    int y = 0, m = 0, d = 0;
    day.toYmd(y, m, d);
    // December rolls over into January of the next year, since month 13 does not exist.
    return m == 12 ? Date::fromYmd(y + 1, 1, 1) : Date::fromYmd(y, m + 1, 1);
}

} // namespace

// One row for each calendar month the period touches, cut to the period at both ends. From
// 15.01.2024 to 10.03.2024 with 5 due days: 15.01-31.01 due 20.01, 01.02-29.02 due 06.02, and
// 01.03-10.03 due 06.03. Each row carries the full price, with no share for partial months. An end
// before the begin gives no rows.
std::vector<TTaxesForPeriodForm::TRow> MonthlyRows(Date begin, Date end, int dueDays, double price,
                                                   const std::string& description, const std::string& suffix,
                                                   bool monthsInText) {
    std::vector<TTaxesForPeriodForm::TRow> rows;
    Date p = begin;
    while (!(end < p)) {
        TTaxesForPeriodForm::TRow row;
        int y = 0, m = 0, d = 0;
        p.toYmd(y, m, d);
        // Only the first row may start inside a month; p is already the first of a month in later
        // rounds.
        row.Start = rows.empty() ? begin : Date::fromYmd(y, m, 1);
        row.ToDate = Date{row.Start.days + dueDays};
        // The day before the next month's first, which gets month lengths and leap years right
        // without a table.
        const Date lastOfMonth{firstOfNextMonth(p).days - 1};
        row.Stop = end < lastOfMonth ? end : lastOfMonth;
        row.Price = price;
        // The month form names only month and year, so a partial month reads like a whole one; the
        // other form shows the row's exact days.
        if (monthsInText)
            row.Comment =
                trimmed(description) + trimmed(suffix) + " " + MonthName(m) + "/" + std::to_string(y) + " г.";
        else
            row.Comment = description + suffix + " " + TCommonPayment::DayText(row.Start) + " - " +
                          TCommonPayment::DayText(row.Stop) + " ";
        rows.push_back(row);
        p = firstOfNextMonth(p);
    }
    return rows;
}

TTaxesForPeriodForm::TTaxesForPeriodForm(const TPaymentDocument& document, int taxId, QWidget* parent)
    : QDialog(parent), m_document(document) {
    // Comes first, so a user without the right causes no query and sees no window.
    CheckRight(7, 1601);
    if (!CashDesk())
        throw EPayment("Няма връзка с МОРВИК Каса!");
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("ID").SetAsInteger(taxId);
        q.Execute("select tax_kasaid, tax_desc from taxes_kl where tax_id=:ID", true);
        const std::string code = q.Eof() ? std::string() : trimmed(q.Fields(0).AsString());
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), m_taxCode);
        // The whole trimmed text must be one number that fits an int. "12" passes; "12,15" stops
        // at the comma and is refused, as are an empty field, a fee that is not found and an
        // overflowing number.
        if (code.empty() || error != std::errc() || end != code.data() + code.size())
            throw EPayment("Таксата трябва да има точно един код в модул Каса!");
        // Read only after the check above, which has already thrown when the query returned no
        // row.
        m_description = q.Fields(1).AsString();
    }
    setObjectName(QStringLiteral("TaxesForPeriodForm"));
    setWindowTitle(QStringLiteral("Групово попълване на такси"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    uiTax = new QLineEdit(ToQString(m_description));
    uiTax->setReadOnly(true);
    uiTaxText = new QLineEdit(ToQString(m_description));
    uiPrice = new QLineEdit(QString::number(document.Amount, 'f', 2));
    MakeAmountField(*uiPrice);
    uiBegin = new TSLDateTimePicker;
    uiEnd = new TSLDateTimePicker;
    uiBegin->SetDate(ToQDate(document.PeriodStart));
    uiEnd->SetDate(ToQDate(document.PeriodEnd));
    uiDaysPeroid = new QSpinBox;
    uiDaysPeroid->setRange(0, 3650);
    uiMonthsCheckBox = new QCheckBox(QStringLiteral("Ползвай месеци в текста"));
    // The user's setting gives only the initial state; the box can be changed for each filling.
    uiMonthsCheckBox->setChecked(UserSetting().GroupTaxDefaultToMonth);
    form->addRow(QStringLiteral("Такса"), uiTax);
    form->addRow(QStringLiteral("Текст"), uiTaxText);
    form->addRow(QStringLiteral("Цена"), uiPrice);
    form->addRow(QStringLiteral("От"), uiBegin);
    form->addRow(QStringLiteral("До"), uiEnd);
    form->addRow(QStringLiteral("Дата за плащане(дни)"), uiDaysPeroid);
    form->addRow(uiMonthsCheckBox);
    layout->addLayout(form);
    uiGrid = new QTableWidget(0, cCount);
    uiGrid->setObjectName(QStringLiteral("uiGrid"));
    uiGrid->setHorizontalHeaderLabels({QStringLiteral("От"), QStringLiteral("До"), QStringLiteral("Текст"),
                                       QStringLiteral("Дата за плащане"), QStringLiteral("Цена")});
    uiGrid->horizontalHeader()->setSectionResizeMode(cComment, QHeaderView::Stretch);
    layout->addWidget(uiGrid, 1);
    auto* buttons = new QHBoxLayout;
    uiAddButton = new QPushButton(QStringLiteral("Добавяне"));
    uiRefreshButton = new QPushButton(QStringLiteral("На ново"));
    uiOKButton = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Отказ"));
    for (QPushButton* b : {uiAddButton, uiRefreshButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(uiOKButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(uiAddButton, &QPushButton::clicked, this, [this] { AddRow(); });
    // Changing a field does not touch the grid by itself; the rows follow the fields only when
    // this button is pressed.
    connect(uiRefreshButton, &QPushButton::clicked, this, [this] { FillTaxesForPeriod(); });
    connect(uiOKButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
    // Comes last because it reads the input widgets and writes to the grid.
    FillTaxesForPeriod();
}

// Creates an item in every column. Rows and AddRow dereference the items without a null check and
// depend on this.
void TTaxesForPeriodForm::appendRow(const TRow& row) {
    const int r = uiGrid->rowCount();
    uiGrid->insertRow(r);
    uiGrid->setItem(r, cStart, new QTableWidgetItem(ToQString(TCommonPayment::DayText(row.Start))));
    uiGrid->setItem(r, cStop, new QTableWidgetItem(ToQString(TCommonPayment::DayText(row.Stop))));
    uiGrid->setItem(r, cComment, new QTableWidgetItem(ToQString(row.Comment)));
    // A zero due date beside a real start means "none given" and is shown as an empty cell.
    uiGrid->setItem(r, cToDate,
                    new QTableWidgetItem(row.ToDate.days == 0 && row.Start.days != 0
                                             ? QString()
                                             : ToQString(TCommonPayment::DayText(row.ToDate))));
    uiGrid->setItem(r, cPrice, new QTableWidgetItem(QString::number(row.Price, 'f', 2)));
}

void TTaxesForPeriodForm::FillTaxesForPeriod() {
    // Drops all the rows, including those edited or added by hand.
    uiGrid->setRowCount(0);
    double price = 0;
    // The result is not checked here; Rows parses each price cell again and refuses a bad one
    // before saving.
    TCommonPayment::ParseAmount(ToUtf8(uiPrice->text()), price);
    for (const TRow& row :
         MonthlyRows(FromQDate(uiBegin->Date()), FromQDate(uiEnd->Date()), uiDaysPeroid->value(), price,
                     m_description, m_document.OrderSuffix, uiMonthsCheckBox->isChecked()))
        appendRow(row);
}

// Puts the whole period into one row, without splitting it by month, and takes the text as it
// stands in uiTaxText. The due date left empty here is read by Rows as the row's start.
void TTaxesForPeriodForm::AddRow() {
    TRow row;
    row.Start = FromQDate(uiBegin->Date());
    row.Stop = FromQDate(uiEnd->Date());
    TCommonPayment::ParseAmount(ToUtf8(uiPrice->text()), row.Price);
    row.Comment = ToUtf8(uiTaxText->text());
    appendRow(row);
    // A row added by hand has no due date of its own.
    uiGrid->item(uiGrid->rowCount() - 1, cToDate)->setText(QString());
}

// Throws EPayment at the first cell that cannot be read. The message counts rows from 1, as the
// user sees them, while r counts from 0.
std::vector<TTaxesForPeriodForm::TRow> TTaxesForPeriodForm::Rows() const {
    std::vector<TRow> rows;
    auto day = [this](int r, int c) {
        // Expects two-digit day and month and a four-digit year, such as 05.03.2024. A day that
        // does not exist, such as 31.02.2024, is invalid as well.
        const QDate d = QDate::fromString(uiGrid->item(r, c)->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            throw EPayment("Невалидна дата в ред " + std::to_string(r + 1) + "!");
        return FromQDate(d);
    };
    for (int r = 0; r < uiGrid->rowCount(); ++r) {
        TRow row;
        row.Start = day(r, cStart);
        row.Stop = day(r, cStop);
        // An empty due date falls back to the start of the row; any other text must be a valid
        // day.
        row.ToDate = uiGrid->item(r, cToDate)->text().trimmed().isEmpty() ? row.Start : day(r, cToDate);
        row.Comment = ToUtf8(uiGrid->item(r, cComment)->text());
        if (!TCommonPayment::ParseAmount(ToUtf8(uiGrid->item(r, cPrice)->text()), row.Price))
            throw EPayment("Невалидна цена в ред " + std::to_string(r + 1) + "!");
        rows.push_back(row);
    }
    return rows;
}

bool TTaxesForPeriodForm::Save() {
    try {
        // All rows are parsed before the unit starts, so a mistake in the last one is reported
        // before the first request is made.
        const std::vector<TRow> rows = Rows();
        TPaymentUnit::Run(
            [&] {
                // Taken once, outside the loop, so the log entries of all the rows belong to one
                // group.
                const std::int64_t group = NewActionGroup();
                for (const TRow& row : rows) {
                    TTaxOrderInsert r;
                    r.DocumentId = m_document.DocumentId;
                    r.FirmId = m_document.FirmId;
                    r.TaxCode = m_taxCode;
                    r.Amount = row.Price;
                    r.OrderText = row.Comment;
                    r.DocumentText = m_document.DocumentText;
                    r.DueDate = row.ToDate;
                    r.PeriodStart = row.Start;
                    r.PeriodEnd = row.Stop;
                    int y = 0, m = 0, d = 0;
                    row.Start.toYmd(y, m, d);
                    // Taken from each row's own start: December 2024 to January 2025, split by
                    // month, gives one row for 2024 and one for 2025.
                    r.Year = y;
                    r.Extra1 = 1.0;
                    r.Extra2 = row.Price;
                    r.PaymentType = m_document.PaymentType;
                    r.LogGroup = group;
                    // An exception ends the loop and rolls back the rows inserted before it too.
                    TCommonPayment::InsertTaxOrder(r);
                }
            },
            "Грешка при запис!!!");
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only after the unit has ended without an error.
    Prompt().Information(QStringLiteral("Готово."));
    accept();
    return true;
}

} // namespace vendaria
