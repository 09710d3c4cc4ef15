/*
 * Edits one categorization on top of the shared document frame: it adds its own fields, fills them
 * from a query row and gives their values back as columns for the base class to write. A blank
 * date is held as 30 December 1899 in the pickers and written as null, while an end date is
 * governed by its check box. The cease state lives in m_ceased and its companions, set on load and
 * after Terminate or Reinstate, and showCease draws the two panels from it. A successful Save is
 * followed by the workbook export, whose failure leads to a warning and leaves the save standing.
 */
#include "documents/categorize/TfrmeCategorize.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/TextEditDialog.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "documents/categorize/Categorize.h"
#include "documents/categorize/TOrderEditForm.h"
#include "foundation/TextUtils.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "shell/HistoryDb.h"
#include "shell/SystemString.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <tuple>

namespace vendaria {

namespace {

constexpr int kAlternativeLabels = 26; // system string: the long wording of the protocol rows

TDocumentFrameTexts frameTexts() {
    TDocumentFrameTexts t;
    t.headCaption = QStringLiteral("Данни за категоризация");
    t.typeMissing = QStringLiteral("Въведете категория!!!");
    return t;
}

// A date of the 1920 rule: on or before 1 January 1920 it is no date.
Value dayOrNull(const QDate& date) {
    // EmptyDate lies below the limit, so a blanked picker is written as a null that still carries
    // the date type. 1 January 1920 also gives null, and 2 January 1920 is the first day kept.
    return date > QDate(1920, 1, 1) ? Value(FromQDate(date)) : Value::null(DataType::Date);
}

QDate dateOf(TSimpleQuery& q, const char* column, const QDate& whenNull) {
    TSimpleField f = q.FieldByName(column);
    // The caller chooses what null looks like: LoadOwn passes EmptyDate where the field should be
    // blank and today where a date should be proposed.
    return f.IsNull() ? whenNull : ToQDate(f.AsDate());
}

QString textOf(TSimpleQuery& q, const char* column) {
    return ToQString(q.FieldByName(column).AsString());
}

QCheckBox* box(const QString& caption, const char* name) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// An end date with its "валидно до" box: the box enables the picker.
void connectEnd(QCheckBox* check, QWidget* picker) {
    QObject::connect(check, &QCheckBox::toggled, picker, &QWidget::setEnabled);
    // toggled is sent when the state changes, not when the connection is made, so the starting
    // state is set by hand.
    picker->setEnabled(check->isChecked());
}

void loadEnd(TSimpleQuery& q, const char* column, QCheckBox* check, TSLDateTimePicker* picker,
             const QDate& whenNull) {
    // The box reflects whether the column has a date. For null the picker still gets whenNull,
    // which is what the user starts from after ticking the box; until then endOrNull ignores it.
    const bool set = !q.FieldByName(column).IsNull();
    check->setChecked(set);
    picker->SetDate(set ? dateOf(q, column, whenNull) : whenNull);
    picker->setEnabled(set);
}

Value endOrNull(const QCheckBox* check, const TSLDateTimePicker* picker) {
    // An unticked box wins over whatever date the disabled picker holds. A ticked box with a blank
    // date gives null as well, so the box comes back unticked on the next load.
    return check->isChecked() ? dayOrNull(picker->Date()) : Value::null(DataType::Date);
}

} // namespace

QDate TfrmeCategorize::EmptyDate() {
    // build also makes this day the minimum of the optional pickers, and Qt shows the special text
    // at the minimum. The two must stay equal for the field to look blank.
    return {1899, 12, 30};
}

TfrmeCategorize::TfrmeCategorize(QWidget* parent) : TfrmeCategorize(CategorizeDocuments(), parent) {}

// The base constructor runs first, because build renames and places widgets that already exist by
// then, such as edNumber, dtpDateFrom, cbType and bCease.
TfrmeCategorize::TfrmeCategorize(const TDocumentDescription& kind, QWidget* parent)
    : TfrmeDocumentBase(kind, frameTexts(), parent) {
    setObjectName(QStringLiteral("frmeCategorize"));
    build();
}

void TfrmeCategorize::build() {
    // The capacities stay text: the validator admits digits or nothing, so an empty field is
    // allowed and leading zeros survive. The edit is the validator's parent and deletes it.
    auto digits = [](QLineEdit* edit) {
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    };
    edCatCert = NewEdit("edCatCert", 50);
    // The shared fields are split between two certificates. The shared number serves the temporary
    // one, while the shared date starts the permanent one, whose number is edCatCert. The object
    // names are changed to match this use.
    edNumber->setObjectName(QStringLiteral("edCatTermCert"));
    edNumber->setMaxLength(50);
    dtpDateFrom->setObjectName(QStringLiteral("dtpCatCertStart"));
    cbType->setObjectName(QStringLiteral("cbCatCategorize"));
    // A category that is not in the list may be typed in.
    cbType->SetAllowNewValues(true);
    dtpCatTermCertStart = NewPicker("dtpCatTermCertStart");
    dtpCatTermCertStop = NewPicker("dtpCatTermCertStop");
    dtpCatCertStop = NewPicker("dtpCatCertStop");
    chkCatTermCertStop = box(QStringLiteral("валидно до"), "chkCatTermCertStop");
    chkCatCertStop = box(QStringLiteral("валидно до"), "chkCatCertStop");
    chkCatCategorizeStop = box(QStringLiteral("валидно до"), "chkCatCategorizeStop");
    edCatCapacity = digits(NewEdit("edCatCapacity", 50));
    edCatCapacityOutside = digits(NewEdit("edCatCapacityOutside", 50));
    edCatCapacityInside = digits(NewEdit("edCatCapacityInside", 50));
    edCatCapacityRooms = digits(NewEdit("edCatCapacityRooms", 50));
    edCatCapacityBeds = digits(NewEdit("edCatCapacityBeds", 50));
    edCatProtocol = NewEdit("edCatProtocol", 50);
    edCatProtocol->setToolTip(QStringLiteral("Протокол от заседание на ОЕКК"));
    edCatProtocolOrder = NewEdit("edCatProtocolOrder", 50);
    edCatProtocolOrder->setToolTip(QStringLiteral("Протокол на ОЕКК - заповед"));
    edCatOrder = NewEdit("edCatOrder", 50);
    edtCatOrderKmet = NewEdit("edtCatOrderKmet", 50);
    dtpCatProtocol = NewPicker("dtpCatProtocol");
    dtpCatProtocolOrder = NewPicker("dtpCatProtocolOrder");
    dtpCatOrder = NewPicker("dtpCatOrder");
    dtpCatOrderKmet = NewPicker("dtpCatOrderKmet");
    dtpCatCategorizeStart = NewPicker("dtpCatCategorizeStart");
    dtpCatCategorizeStop = NewPicker("dtpCatCategorizeStop");
    edCatDeloNum = NewEdit("edCatDeloNum", 50);
    dtpCatDeloDate = NewPicker("dtpCatDeloDate");
    edComment = NewEdit("edComment", 1000);
    btnEditComment = button(QStringLiteral("..."), "btnEditComment");

    bool alternative = false;
    try {
        alternative = SysString::GetBoolDef(kAlternativeLabels, false);
    } catch (const std::exception&) {
        // No connection yet (a frame built before sign-in): the short wording.
    }
    lblCatProtocol =
        new QLabel(alternative ? QStringLiteral("Протокол раглеждане") : QStringLiteral("Протокол"));
    lblCatProtocolOrder =
        new QLabel(alternative ? QStringLiteral("Заповед раглеждане") : QStringLiteral("Протокол Заповед"));
    lblCatOrder =
        new QLabel(alternative ? QStringLiteral("Протокол определяне категория") : QStringLiteral("Заповед"));
    lblCatOrderKmet =
        new QLabel(alternative ? QStringLiteral("Заповед за категория") : QStringLiteral("Заповед на кмета"));

    // The shared head is not shown: its number, date and type sit among the categorization data.
    if (auto* head = findChild<QGroupBox*>(QStringLiteral("gbHead")))
        head->hide();
    // The shared button gives up the name bCease because bTerminate takes it below; with both
    // under one name a lookup by name could find the wrong button.
    bCease->setObjectName(QStringLiteral("bHeadCease"));
    gbCategorize = AddGroup(QStringLiteral("Данни за категоризация"), "gbCategorize");
    auto* g = new QGridLayout(gbCategorize);
    int row = 0;
    // Fills one grid row: caption, field, the word "от", date, box and end date in columns 0 to 5.
    // A row without a date or a box leaves those columns empty. The end widget is added together
    // with the box, so passing a box requires an end as well.
    auto line = [&](const QString& caption, QWidget* edit, QWidget* date, QWidget* check = nullptr,
                    QWidget* end = nullptr) {
        g->addWidget(new QLabel(caption), row, 0);
        g->addWidget(edit, row, 1);
        if (date) {
            g->addWidget(new QLabel(QStringLiteral("от")), row, 2);
            g->addWidget(date, row, 3);
        }
        if (check) {
            g->addWidget(check, row, 4);
            g->addWidget(end, row, 5);
        }
        ++row;
    };
    // Takes a ready label instead of a caption, since these four wordings depend on the setting
    // read above. Column 2 stays empty, but the date keeps to column 3 and lines up with the other
    // rows.
    auto labelled = [&](QLabel* label, QWidget* edit, QWidget* date) {
        g->addWidget(label, row, 0);
        g->addWidget(edit, row, 1);
        g->addWidget(date, row, 3);
        ++row;
    };
    line(QStringLiteral("Временно удостоверение №"), edNumber, dtpCatTermCertStart, chkCatTermCertStop,
         dtpCatTermCertStop);
    line(QStringLiteral("Удостоверение №"), edCatCert, dtpDateFrom, chkCatCertStop, dtpCatCertStop);
    auto* capacities = new QHBoxLayout;
    for (auto [caption, edit] : std::initializer_list<std::pair<QString, QLineEdit*>>{
             {QStringLiteral("Открито"), edCatCapacityOutside},
             {QStringLiteral("Закрито"), edCatCapacityInside},
             {QStringLiteral("Стай/Апаратаменти"), edCatCapacityRooms},
             {QStringLiteral("Легла"), edCatCapacityBeds}}) {
        capacities->addWidget(new QLabel(caption));
        capacities->addWidget(edit);
    }
    g->addWidget(new QLabel(QStringLiteral("Капацитет")), row, 0);
    g->addWidget(edCatCapacity, row, 1);
    // The row number is used first and then advanced, as the two helpers do at their end. The
    // smaller capacities share columns 2 to 5.
    g->addLayout(capacities, row++, 2, 1, 4);
    labelled(lblCatProtocol, edCatProtocol, dtpCatProtocol);
    labelled(lblCatProtocolOrder, edCatProtocolOrder, dtpCatProtocolOrder);
    labelled(lblCatOrder, edCatOrder, dtpCatOrder);
    labelled(lblCatOrderKmet, edtCatOrderKmet, dtpCatOrderKmet);
    line(QStringLiteral("Категория"), cbType, dtpCatCategorizeStart, chkCatCategorizeStop,
         dtpCatCategorizeStop);
    line(QStringLiteral("Деловодство №"), edCatDeloNum, dtpCatDeloDate);
    auto* comment = new QHBoxLayout;
    comment->addWidget(edComment, 1);
    comment->addWidget(btnEditComment);
    g->addWidget(new QLabel(QStringLiteral("Коментар")), row, 0);
    g->addLayout(comment, row++, 1, 1, 5);

    gbCease = AddGroup(QString(), "gbCease");
    bTerminate = button(QStringLiteral("Прекратяване"), "bCease");
    (new QHBoxLayout(gbCease))->addWidget(bTerminate);
    gbRestore = AddGroup(QString(), "gbRestore");
    auto* restore = new QGridLayout(gbRestore);
    CeaseOrderLabel = new QLabel;
    CeaseOrderLabel->setObjectName(QStringLiteral("CeaseOrderLabel"));
    bRestore = button(QStringLiteral("Възстановяване"), "bRestore");
    CeaseReasonMemo = new QPlainTextEdit;
    CeaseReasonMemo->setObjectName(QStringLiteral("CeaseReasonMemo"));
    CeaseReasonMemo->setReadOnly(true);
    CeaseReasonMemo->setMaximumHeight(60);
    for (QWidget* w : std::initializer_list<QWidget*>{CeaseOrderLabel, CeaseReasonMemo})
        w->setStyleSheet(QStringLiteral("background: #ffffe1"));
    restore->addWidget(CeaseOrderLabel, 0, 0);
    restore->addWidget(bRestore, 0, 1);
    restore->addWidget(CeaseReasonMemo, 1, 0, 1, 2);

    // Screen order: site, categorization data, notice link, holder, cease.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) {
        // The position advances just for groups that are found, so a missing one leaves no gap:
        // without gbNotice, gbDealer takes place 2 instead of 3. Widgets not named here end up
        // after those that are.
        int at = 0;
        for (const char* name :
             {"frmeObject1", "gbCategorize", "gbNotice", "gbDealer", "gbCease", "gbRestore"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) {
                // The widget is taken out before it is put back, so it is not in the layout twice
                // and the insert position counts the remaining items.
                v->removeWidget(w);
                v->insertWidget(at++, w);
            }
    }

    // An empty date shows as a blank field; it is written as no date.
    for (TSLDateTimePicker* p : optionalDates()) {
        // Qt shows the special text while the date equals the minimum, so the minimum is what
        // makes EmptyDate appear blank.
        p->SetMinDate(EmptyDate());
        p->setSpecialValueText(QStringLiteral(" "));
        // The filter lets Delete and Backspace blank the date, which cannot be typed into the
        // picker as such.
        p->installEventFilter(this);
    }
    connectEnd(chkCatTermCertStop, dtpCatTermCertStop);
    connectEnd(chkCatCertStop, dtpCatCertStop);
    connectEnd(chkCatCategorizeStop, dtpCatCategorizeStop);
    // The dialog gets the same limit of 1000 characters as the field, so a long comment is not cut
    // when it is put back.
    connect(btnEditComment, &QPushButton::clicked, this,
            [this] { edComment->setText(EditLongText(window(), edComment->text(), 1000)); });
    connect(bTerminate, &QPushButton::clicked, this, [this] { Terminate(); });
    connect(bRestore, &QPushButton::clicked, this, [this] { Reinstate(); });
    // Both panels wait for showCease, which knows the state after a load. A new categorization has
    // nothing to cease or restore.
    gbCease->hide();
    gbRestore->hide();
}

std::vector<TSLDateTimePicker*> TfrmeCategorize::optionalDates() const {
    // The end dates of the two certificates are not in this list because their boxes say whether
    // there is a date. The category's end date is here and has a box too, since it may be ticked
    // with no day chosen yet.
    return {dtpCatTermCertStart, dtpCatProtocol, dtpCatProtocolOrder,   dtpCatOrder,
            dtpCatOrderKmet,     dtpCatDeloDate, dtpCatCategorizeStart, dtpCatCategorizeStop};
}

bool TfrmeCategorize::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            if (auto* picker = qobject_cast<TSLDateTimePicker*>(watched)) {
                picker->SetDate(EmptyDate());
                return true;
            }
    }
    // Other keys and events go to the base class, which may have filters of its own.
    return TfrmeDocumentBase::eventFilter(watched, event);
}

void TfrmeCategorize::ResetOwn() {
    // The category starts empty: it is typed or chosen, never defaulted.
    cbType->SetItemIndex(-1);
    // The text is cleared separately because an editable combo box can hold typed text that
    // belongs to no item.
    cbType->SetText(QString());
    // Unticking also disables the end pickers through connectEnd.
    for (QCheckBox* c : {chkCatTermCertStop, chkCatCertStop, chkCatCategorizeStop})
        c->setChecked(false);
    // A new categorization's dates of protocols, orders and the category are given, not assumed.
    for (TSLDateTimePicker* p : {dtpCatTermCertStart, dtpCatProtocol, dtpCatProtocolOrder, dtpCatOrder,
                                 dtpCatOrderKmet, dtpCatCategorizeStart})
        p->SetDate(EmptyDate());
    // The cease state and a pending history type belong to the previous document and must not pass
    // to the new one.
    m_ceased = false;
    m_ceaseDate = {};
    m_ceaseOrder.clear();
    m_ceaseReason.clear();
    m_historyType = 0;
    gbCease->hide();
    gbRestore->hide();
}

void TfrmeCategorize::LoadOwn(TSimpleQuery& q) {
    const QDate today = QDate::currentDate(), empty = EmptyDate();
    edCatCert->setText(textOf(q, "CAT_CERT"));
    // Today is the fallback for the certificates' end dates, so ticking the box starts from the
    // current day. The category's end date below falls back to blank instead, and stays null until
    // a day is chosen.
    loadEnd(q, "CAT_CERTDATESTOP", chkCatCertStop, dtpCatCertStop, today);
    dtpCatTermCertStart->SetDate(dateOf(q, "CAT_CERTTERMDATESTART", empty));
    loadEnd(q, "CAT_CERTTERMDATESTOP", chkCatTermCertStop, dtpCatTermCertStop, today);
    edCatCapacity->setText(textOf(q, "CAT_CAPACITY"));
    edCatCapacityOutside->setText(textOf(q, "CAT_CAPACITYOUTSIDE"));
    edCatCapacityInside->setText(textOf(q, "CAT_CAPACITYINSIDE"));
    edCatCapacityRooms->setText(textOf(q, "CAT_CAPACITYROOMS"));
    edCatCapacityBeds->setText(textOf(q, "CAT_CAPACITYBEDS"));
    edCatProtocol->setText(textOf(q, "CAT_PROTOCOL"));
    dtpCatProtocol->SetDate(dateOf(q, "CAT_PROTOCOLDATE", empty));
    edCatProtocolOrder->setText(textOf(q, "CAT_PROTOCOLORDER"));
    dtpCatProtocolOrder->SetDate(dateOf(q, "CAT_PROTOCOLORDERDATE", empty));
    edCatOrder->setText(textOf(q, "CAT_ORDER"));
    dtpCatOrder->SetDate(dateOf(q, "CAT_ORDERDATE", empty));
    edtCatOrderKmet->setText(textOf(q, "CAT_QUERYKMET"));
    dtpCatOrderKmet->SetDate(dateOf(q, "CAT_QUERYKMETDATE", empty));
    edComment->setText(textOf(q, "CAT_COMMENT"));
    dtpCatCategorizeStart->SetDate(dateOf(q, "CAT_CATEGORYDATESTART", empty));
    loadEnd(q, "CAT_CATEGORYDATESTOP", chkCatCategorizeStop, dtpCatCategorizeStop, empty);
    edCatDeloNum->setText(textOf(q, "CAT_DELONUM"));
    dtpCatDeloDate->SetDate(dateOf(q, "CAT_DELODATE", today));
    // The cease date alone decides the state; order number and reason may both be empty on a
    // ceased categorization. The fallback to today on the next line applies when there is no cease
    // date, and showCease does not display it then.
    m_ceased = !q.FieldByName("CAT_BREAKDATE").IsNull();
    m_ceaseDate = dateOf(q, "CAT_BREAKDATE", today);
    m_ceaseOrder = textOf(q, "CAT_BREAKORDER");
    m_ceaseReason = textOf(q, "CAT_BREAKREASON");
}

void TfrmeCategorize::Load(int key) {
    TfrmeDocumentBase::Load(key);
    // The panels depend on m_ceased, which LoadOwn sets from the row being read, so they are drawn
    // after the base class has loaded it.
    showCease();
}

void TfrmeCategorize::showCease() {
    // Exactly one of the two panels is visible after this, so a categorization offers either
    // ceasing or restoring.
    gbCease->setVisible(!m_ceased);
    gbRestore->setVisible(m_ceased);
    if (!m_ceased)
        return;
    // With order number 12 the label reads "Заповед №12/" and the date; without a number it says
    // "Прекратен на" and the date. Both parts go into one arg call, so a "%2" inside the order
    // number is not taken for a placeholder.
    const QString text = m_ceaseOrder.trimmed().isEmpty()
                             ? QStringLiteral("Прекратен на ") + DateText(m_ceaseDate)
                             : QStringLiteral("Заповед №%1/%2").arg(m_ceaseOrder, DateText(m_ceaseDate));
    CeaseOrderLabel->setText(text);
    CeaseOrderLabel->setToolTip(text);
    CeaseReasonMemo->setPlainText(m_ceaseReason.trimmed());
    CeaseReasonMemo->setToolTip(m_ceaseReason.trimmed());
}

TColumnValues TfrmeCategorize::OwnValues() const {
    // The shared number, start date and category are not among these columns, and neither are the
    // cease columns, which Terminate and Reinstate change through the store. Texts are trimmed,
    // and blank dates and unticked end dates become null. A field added to build needs a line here
    // and one in LoadOwn, or its content is lost on save.
    return {{"CAT_CERT", Value(Trimmed(edCatCert))},
            {"CAT_CERTDATESTOP", endOrNull(chkCatCertStop, dtpCatCertStop)},
            {"CAT_CERTTERMDATESTART", dayOrNull(dtpCatTermCertStart->Date())},
            {"CAT_CERTTERMDATESTOP", endOrNull(chkCatTermCertStop, dtpCatTermCertStop)},
            {"CAT_CAPACITY", Value(Trimmed(edCatCapacity))},
            {"CAT_CAPACITYOUTSIDE", Value(Trimmed(edCatCapacityOutside))},
            {"CAT_CAPACITYINSIDE", Value(Trimmed(edCatCapacityInside))},
            {"CAT_CAPACITYROOMS", Value(Trimmed(edCatCapacityRooms))},
            {"CAT_CAPACITYBEDS", Value(Trimmed(edCatCapacityBeds))},
            {"CAT_PROTOCOL", Value(Trimmed(edCatProtocol))},
            {"CAT_PROTOCOLDATE", dayOrNull(dtpCatProtocol->Date())},
            {"CAT_PROTOCOLORDER", Value(Trimmed(edCatProtocolOrder))},
            {"CAT_PROTOCOLORDERDATE", dayOrNull(dtpCatProtocolOrder->Date())},
            {"CAT_ORDER", Value(Trimmed(edCatOrder))},
            {"CAT_ORDERDATE", dayOrNull(dtpCatOrder->Date())},
            {"CAT_QUERYKMET", Value(Trimmed(edtCatOrderKmet))},
            // The mayor's order date is written as the picker holds it; an emptied picker holds none.
            {"CAT_QUERYKMETDATE", dayOrNull(dtpCatOrderKmet->Date())},
            {"CAT_CATEGORYDATESTART", dayOrNull(dtpCatCategorizeStart->Date())},
            {"CAT_CATEGORYDATESTOP", endOrNull(chkCatCategorizeStop, dtpCatCategorizeStop)},
            {"CAT_DELONUM", Value(Trimmed(edCatDeloNum))},
            {"CAT_DELODATE", dayOrNull(dtpCatDeloDate->Date())},
            {"CAT_COMMENT", Value(Trimmed(edComment))},
            {"CAT_LAST", Value(std::string("T"))}};
}

std::string TfrmeCategorize::logHead() const {
    // For certificate 45 this gives "№45/" and the start date; without a number the slash follows
    // the sign directly. Saving, ceasing and restoring all begin their log text with it.
    return "№" + Trimmed(edCatCert) + "/" + ToUtf8(DateText(dtpDateFrom->Date()));
}

void TfrmeCategorize::AdjustWrite(TDocumentWrite& write) {
    // The chosen history type applies to a record that already exists. A new record, or a save
    // with no type chosen, keeps the value the write came with.
    if (write.key > 0 && m_historyType > 0)
        write.historyType = m_historyType;
    // The counter numbers the temporary certificate only when neither certificate has a number.
    write.numberFromCounter = edCatCert->text().trimmed().isEmpty();
    // The category is copied into the function, so the function does not depend on the write
    // object it is stored in. The head is built when the function is called, from the fields as
    // they stand then, so the frame must still exist.
    const std::string category = write.typeText;
    write.logText = [this, category](const std::string&) { return logHead() + ", " + category; };
}

bool TfrmeCategorize::confirmUnique(const char* column, const QString& text, const QString& question) {
    // ClearStr reduces the typed number here as AClearStr does for the stored ones in the query,
    // so variants in writing can still match. A number with nothing left after that is not looked
    // up.
    const std::string clear = ClearStr(ToUtf8(text.trimmed()));
    if (clear.empty())
        return true;
    // The inner block gives the query back before the question is asked, so it is not held while
    // the user thinks.
    bool found = false;
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("NUM").SetAsString(clear);
        // The column name becomes part of the statement text, so it must be a constant from the
        // code, as in ValidateOwn. The typed number travels as a parameter.
        const std::string c = column;
        q.Execute("select cat_id from categorize where (AClearStr(" + c + ") like :NUM) and (AClearStr(" + c +
                      ") not like \"\")",
                  true);
        found = !q.Eof();
    }
    // A duplicate is allowed when the user agrees; without one no question is asked.
    return !found || Prompt().Confirm(question);
}

bool TfrmeCategorize::ValidateOwn() {
    // Just a new categorization is checked. An existing one would find its own number in the table
    // and raise the question on each save.
    if (GetID() != 0)
        return true;
    // The permanent certificate is looked up after the temporary one has passed; a refusal at the
    // first question ends the check.
    return confirmUnique("cat_certterm", edNumber->text(),
                         QStringLiteral("Вече има категоризация с номер на временно у-ние!!!\n"
                                        "Искате ли да продължите?")) &&
           confirmUnique("CAT_CERT", edCatCert->text(),
                         QStringLiteral("Вече има категоризация с подобно номер на удостоверение!!!\n"
                                        "Искате ли да продължите?"));
}

int TfrmeCategorize::Save() {
    // A history type set beforehand wins over the box. Without a box the type stays 0, and
    // AdjustWrite then leaves the write as it is.
    if (GetID() > 0 && m_historyType == 0 && m_historyBox)
        m_historyType = m_historyBox->isChecked() ? htCircumstances : htChanged;
    // The history type asked for applies to this save only, whatever its outcome.
    struct ClearType {
        // A reference to m_historyType, so the destructor resets the member itself on each way
        // out, an exception included. Otherwise a type chosen for a failed save would carry over
        // to the next one.
        int& type;
        ~ClearType() { type = 0; }
    } clearType{m_historyType};
    const int key = TfrmeDocumentBase::Save();
    // Zero or a negative key means nothing was saved, so there is nothing to export.
    if (key <= 0)
        return key;
    // The export reads the categorization back from the database by its key, so it has to follow
    // the save. The result is kept in the member for later use.
    m_lastExport = TExportCatExcel::ExportAfterSave(key);
    // The categorization stays saved; only the export failed.
    if (!m_lastExport.warning.empty())
        Prompt().Warning(QStringLiteral("Грешка при експортиране!!!\n") + ToQString(m_lastExport.warning));
    return key;
}

void TfrmeCategorize::CopyOwnFrom(const TfrmeDocumentBase& other) {
    // A frame of another document kind has none of these fields, so nothing is copied from it
    // here.
    const auto* s = dynamic_cast<const TfrmeCategorize*>(&other);
    if (!s)
        return;
    dtpCatTermCertStart->SetDate(s->dtpCatTermCertStart->Date());
    edCatCert->setText(s->edCatCert->text());
    // Rooms and beds belong to the copied site's rooms, not to the new categorization.
    for (auto [to, from] : std::initializer_list<std::pair<QLineEdit*, QLineEdit*>>{
             {edCatCapacity, s->edCatCapacity},
             {edCatCapacityInside, s->edCatCapacityInside},
             {edCatCapacityOutside, s->edCatCapacityOutside},
             {edCatProtocol, s->edCatProtocol},
             {edCatProtocolOrder, s->edCatProtocolOrder},
             {edCatOrder, s->edCatOrder},
             {edtCatOrderKmet, s->edtCatOrderKmet},
             {edCatDeloNum, s->edCatDeloNum},
             {edComment, s->edComment}})
        to->setText(from->text());
    // Dates are copied as the pickers hold them, blank ones too, and end dates regardless of their
    // boxes. The boxes follow below and decide whether those end dates count.
    for (auto [to, from] : std::initializer_list<std::pair<TSLDateTimePicker*, TSLDateTimePicker*>>{
             {dtpCatTermCertStop, s->dtpCatTermCertStop},
             {dtpCatCertStop, s->dtpCatCertStop},
             {dtpCatProtocol, s->dtpCatProtocol},
             {dtpCatProtocolOrder, s->dtpCatProtocolOrder},
             {dtpCatOrder, s->dtpCatOrder},
             {dtpCatOrderKmet, s->dtpCatOrderKmet},
             {dtpCatCategorizeStart, s->dtpCatCategorizeStart},
             {dtpCatCategorizeStop, s->dtpCatCategorizeStop},
             {dtpCatDeloDate, s->dtpCatDeloDate}})
        to->SetDate(from->Date());
    for (auto [to, from, end] : std::initializer_list<std::tuple<QCheckBox*, QCheckBox*, QWidget*>>{
             {chkCatTermCertStop, s->chkCatTermCertStop, dtpCatTermCertStop},
             {chkCatCertStop, s->chkCatCertStop, dtpCatCertStop},
             {chkCatCategorizeStop, s->chkCatCategorizeStop, dtpCatCategorizeStop}}) {
        to->setChecked(from->isChecked());
        // toggled is not sent when the box already had the copied state, so the picker is set
        // directly. The cease state is not copied: the copy does not start out ceased.
        end->setEnabled(to->isChecked());
    }
}

QString TfrmeCategorize::PaymentDescription() const {
    // Each part starts with a comma and ends with a space, so the result continues a text before
    // it. Certificate 45 and street X with number 7 give ", №45/" with the date, then " , X №7 ".
    // With neither, the result is empty.
    QString text;
    const QString certificate = edCatCert->text().trimmed();
    if (!certificate.isEmpty())
        text += QStringLiteral(", №%1/%2 ").arg(certificate, DateText(dtpDateFrom->Date()));
    const QString street = frmeObject1->StreetCombo()->Text().trimmed();
    // A street number without a street is left out, as it would mean nothing alone.
    if (!street.isEmpty()) {
        const QString number = frmeObject1->StreetNumberEdit()->text().trimmed();
        text += QStringLiteral(", ") + street +
                (number.isEmpty() ? QString() : QStringLiteral(" №") + number) + QStringLiteral(" ");
    }
    return text;
}

bool TfrmeCategorize::Terminate() {
    const TDocumentDescription& k = Store().Kind();
    // The right is tested before the key, and both before a question is shown. An unsaved
    // categorization has no key and cannot be ceased.
    if (!granted(k.levels.terminate, k.actions.terminated) || GetID() <= 0)
        return false;
    if (!Prompt().Confirm(QStringLiteral("Сигурни ли сте, че искате да пракратите категоризацията?")))
        return false;
    TCeaseOrder order;
    // This preset reaches a scripted answer, which receives the order as it is; the dialog sets
    // today on its own picker.
    order.date = QDate::currentDate();
    if (!TOrderEditForm::Execute(window(), order))
        return false;
    const std::string text = logHead() + ", " + ToUtf8(order.number);
    // The members below change after the store has reported success. On failure the panels go on
    // showing the state that is stored.
    if (!runLifeChange(
            [&] {
                return Store().Terminate(GetID(), FromQDate(order.date), ToUtf8(order.reason), text,
                                         ToUtf8(order.number));
            },
            QStringLiteral("Категоризацията беше прекратена успешно!")))
        return false;
    // The accepted order is copied into the members, so the restore panel can show it without
    // reading the record again.
    m_ceased = true;
    m_ceaseDate = order.date;
    m_ceaseOrder = order.number;
    m_ceaseReason = order.reason;
    showCease();
    return true;
}

bool TfrmeCategorize::Reinstate() {
    const TDocumentDescription& k = Store().Kind();
    // Restoring needs the same level as ceasing. The action that is checked follows the current
    // state: restored when it is ceased, terminated otherwise.
    if (!granted(k.levels.terminate, m_ceased ? k.actions.restored : k.actions.terminated) || GetID() <= 0)
        return false;
    if (!Prompt().Confirm(QStringLiteral("Сигурни ли сте, че искате да възстановите категоризацията?")))
        return false;
    // The log names the order being lifted, so the text is built before m_ceaseOrder is cleared
    // below.
    const std::string text = logHead() + ", " + ToUtf8(m_ceaseOrder);
    if (!runLifeChange([&] { return Store().Restore(GetID(), text); },
                       QStringLiteral("Категоризацията беше възстановена успешно!")))
        return false;
    // The cease date may keep its old value, since showCease reads it for a ceased categorization
    // and Terminate sets it anew.
    m_ceased = false;
    m_ceaseOrder.clear();
    m_ceaseReason.clear();
    showCease();
    return true;
}

} // namespace vendaria
