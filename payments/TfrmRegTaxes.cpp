/*
 * Lists the fees of TAXES_KL in a grid and adds, changes or removes them. Reload() copies the
 * table into m_taxes, which the grid shows and from which currentTaxId() finds the selected fee.
 * Add() and Edit() share save(), which takes the codes and description from the cash desk and the
 * name from the user before it opens a transaction. Each write goes with a history record in the
 * same transaction, and a Reload() follows it.
 */
#include "payments/TfrmRegTaxes.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/ShowingErrors.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "payments/CashDesk.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentDialogs.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/HistoryDb.h"
#include "shell/UserRights.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

namespace vendaria {

namespace {

// save() and Remove() both check this pair through CheckRight() before they do anything else.
constexpr int kLevel = 6, kAction = 4;

// The typed text without the characters that carry no meaning in a fee's name.
bool meaningless(const QString& text) {
    // The ranges cover space ! " # and * + , - . /. So " -- " is meaningless, while "A-1" is
    // accepted at its first letter. Empty text never enters the loop and counts as meaningless
    // too.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ignored = (u >= u' ' && u <= u'#') || u == u'\'' || (u >= u'*' && u <= u'/') ||
                             u == u':' || u == u';' || u == u'?' || u == u'\\' || u == u'_';
        if (!ignored)
            return false;
    }
    return true;
}

// The cash desk's answer: one code or a comma list of codes, each a whole number.
bool validCodes(const std::string& text) {
    // Stays false until a real number is found, so "" and ", ," are refused although empty pieces
    // are skipped. "12, 15" passes as 12 and 15, since the pieces are trimmed first.
    bool any = false;
    std::size_t start = 0;
    // The <= lets a text that ends in a comma yield one last empty piece; substr() accepts a start
    // equal to the size.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string piece = ToUtf8(
            ToQString(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start))
                .trimmed());
        if (!piece.empty()) {
            int code = 0;
            const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), code);
            // Both tests are needed: the error catches text that is no number or does not fit an
            // int, the end pointer catches leftovers such as the "a" in "12a".
            if (error != std::errc() || end != piece.data() + piece.size())
                return false;
            any = true;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return any;
}

} // namespace

TfrmRegTaxes::TfrmRegTaxes(QWidget* parent) : QDialog(parent), m_taxes("dbgTaxes") {
    setObjectName(QStringLiteral("frmRegTaxes"));
    setWindowTitle(QStringLiteral("Регистър такси"));
    auto* layout = new QVBoxLayout(this);
    dbgTaxes = new TDBHintGrid;
    dbgTaxes->setObjectName(QStringLiteral("dbgTaxes"));
    dbgTaxes->installEventFilter(this);
    layout->addWidget(dbgTaxes, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&buttons](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromUtf8(name));
        buttons->addWidget(b);
        return b;
    };
    bbAdd = button("Добавяне", "bbAdd");
    bbEdit = button("Редактиране", "bbEdit");
    bbRemove = button("Премахване", "bbRemove");
    buttons->addStretch(1);
    bbOffice = button("MS Office", "bbOffice");
    layout->addLayout(buttons);
    connect(bbAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(bbEdit, &QPushButton::clicked, this, [this] { Edit(); });
    connect(bbRemove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(bbOffice, &QPushButton::clicked, this, [this] { Export(); });
    resize(720, 420);
    // Wrapped so that a failed read is shown as a message and does not escape from the
    // constructor.
    RunShowingErrors([this] { Reload(); });
}

TfrmRegTaxes::~TfrmRegTaxes() {
    // m_taxes is destroyed before the base class deletes the child widgets, so the grid must let
    // go of it here.
    dbgTaxes->SetDataSet(nullptr);
}

// Returning true swallows the key before the grid sees it. This stops Insert and Ctrl+Delete in
// the grid; Delete without Ctrl passes through.
bool TfrmRegTaxes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgTaxes && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert ||
            (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRegTaxes::Reload() {
    // The grid is detached first, because the set loses its fields and rows and is rebuilt below.
    dbgTaxes->SetDataSet(nullptr);
    m_taxes.ClearFields();
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        // Each column once: the in-memory set keeps one column per name.
        q.Execute("select taxes_kl.* from taxes_kl order by tax_id", true);
        m_taxes.LoadFrom(q);
    }
    dbgTaxes->SetDataSet(&m_taxes);
    TMemDataModel* model = dbgTaxes->Model();
    // TAX_ID gets no column but stays in the set, where currentTaxId() needs it.
    model->ClearColumns();
    model->AddColumn("TAX_KASAID", QStringLiteral("Код в Каса"));
    model->AddColumn("TAX_TEXT", QStringLiteral("Такса"));
    model->AddColumn("TAX_DESC", QStringLiteral("Описание в Каса"));
    model->Reload();
    if (m_taxes.RecordCount() > 0)
        dbgTaxes->SetCurrentRecord(0, 1);
    dbgTaxes->FitColumns();
}

// Returns 0 when no fee is selected, which the callers treat as nothing to do. The grid's position
// counts rows in view order, so ViewRow() turns it into the stored row before the id is read.
int TfrmRegTaxes::currentTaxId() const {
    const int position = dbgTaxes->CurrentRecord();
    const int field = m_taxes.FieldIndex("TAX_ID");
    if (position < 0 || position >= m_taxes.RecordCount() || field < 0)
        return 0;
    return static_cast<int>(m_taxes.Int(m_taxes.ViewRow(position), field));
}

// All questions come before the transaction, so cancelling one of them leaves the table untouched.
// Errors are thrown from here and shown by the wrapper in Add() and Edit().
void TfrmRegTaxes::save(bool adding) {
    CheckRight(kLevel, kAction);
    const int id = adding ? 0 : currentTaxId();
    if (!adding && id <= 0)
        return;
    ICashDesk& desk = TCommonPayment::Desk();
    std::string codes, description;
    if (!desk.DefineTaxes(1, codes, description))
        return;
    // The cash desk's description is only the suggested name. What the user makes of it goes to
    // TAX_TEXT, while the description itself is stored unedited in TAX_DESC.
    QString text = ToQString(description);
    if (!Prompt().InputBox(QStringLiteral("Текст за таксата"), QStringLiteral("Текст:"), text))
        return;
    if (meaningless(text)) {
        Prompt().Warning(QStringLiteral("Невалиден текст за такса"));
        return;
    }
    if (!validCodes(codes))
        throw EPayment("Невалиден код на такса от модул Каса: " + codes);
    TSimpleManager& m = RequireSharedManager();
    RunInTransaction(m.Database(), [&] {
        int key = id;
        if (adding) {
            TSimpleQuery& q = m.NewQuery();
            TSimpleRelease release(q);
            q.Execute("select max(tax_id) GEN_CURRENT from taxes_kl", true);
            // An empty table gives a NULL maximum and so the key 1; a highest id of 41 gives 42.
            // Keys therefore start above 0, the value that currentTaxId() uses for no selection.
            key = (q.Eof() || q.Fields(0).IsNull() ? 0 : static_cast<int>(q.Fields(0).AsInteger())) + 1;
        }
        TSimpleTable& t = m.NewTable("TAXES_KL");
        TSimpleRelease release(t);
        // For a new fee TAX_ID is one more value to write. For a change the true flag marks it as
        // the key of the row to update, the same way Remove() names the row to delete.
        if (adding)
            t.TableParam("TAX_ID").SetAsInteger(key);
        else
            t.TableParam("TAX_ID", true).SetAsInteger(key);
        // Spaces are dropped, so "12, 15" is stored as "12,15".
        t.TableParam("TAX_KASAID").SetAsString(ToUtf8(ToQString(codes).remove(QLatin1Char(' '))));
        t.TableParam("TAX_TEXT").SetAsString(ToUtf8(text));
        t.TableParam("TAX_DESC").SetAsString(description);
        t.Post();
        // Comes after Post(), because SaveRecord() is given only the table and the key, and a new
        // row has to exist under that key first.
        THistoryDb::SaveRecord("TAXES_KL", "TAX_ID", key, adding ? htAdded : htChanged, 0);
    });
    Reload();
}

void TfrmRegTaxes::Add() {
    RunShowingErrors([this] { save(true); });
}

void TfrmRegTaxes::Edit() {
    RunShowingErrors([this] { save(false); });
}

// The right is checked before the question is asked, and without a selected fee no question
// appears.
void TfrmRegTaxes::Remove() {
    RunShowingErrors([this] {
        CheckRight(kLevel, kAction);
        const int id = currentTaxId();
        if (id <= 0 ||
            !Prompt().Confirm(QStringLiteral("Сигурни ли сте, че искате да премахнете таксата от списъка?")))
            return;
        TSimpleManager& m = RequireSharedManager();
        RunInTransaction(m.Database(), [&] {
            // The history goes first here, the reverse of save(), while the row is still in the
            // table.
            THistoryDb::SaveRecord("TAXES_KL", "TAX_ID", id, htDeleted, 0);
            TSimpleTable& t = m.NewTable("TAXES_KL");
            TSimpleRelease release(t);
            t.TableParam("TAX_ID", true).SetAsInteger(id);
            t.Delete();
        });
        Reload();
    });
}

void TfrmRegTaxes::Export() {
    RunShowingErrors([this] { ExportDBGrid(*dbgTaxes, this); });
}

// The window and its copy of the fees last only as long as this call.
void ShowFeesRegister(QWidget* parent) {
    TfrmRegTaxes window(parent);
    RunPaymentDialog(window);
}

} // namespace vendaria
