/*
 * Keeps a combo of chosen parties, with each party's key as item data, and tells the owner about
 * changes through one callback. A party arrives from the owner (SetDealer, LoadDealer), from the
 * register, from the last choice, or from typed text that a timer or Enter hands to QuickChoice.
 * These paths add through appendParty and, in single mode, empty the list first with clearList, so
 * the owner receives dcCleared before dcChosen. Register and typed choices also store their key in
 * one value shared by all frames, which ChooseLastPerson reads back. The callback should be set
 * before Init if the owner wants the notice Init sends.
 */
#include "registers/parties/TfrmeDealerQuick.h"

#include "controls/QtText.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/PartyWindows.h"
#include "search/picklist/TfrmSearch.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// The function-local static gives every frame the same variable. It starts at 0, which
// ChooseLastPerson takes as no party unless the database returns a positive key for it.
int& lastChosen() {
    static int key = 0;
    return key;
}

constexpr int kPickListHeight = 150;

QString displayText(const TDealerInfo& dealer, bool blank = true) {
    return ToQString(TCommonDB::DealerDisplayText(dealer.name, dealer.number, blank));
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

TfrmeDealerQuick::TfrmeDealerQuick(QWidget* parent) : QFrame(parent) {
    pnlDealer = new QFrame(this);
    pnlDealer->setObjectName(QStringLiteral("pnlDealer"));
    lblDealerType = new QLabel(pnlDealer);
    lblDealerType->setObjectName(QStringLiteral("lblDealerType"));
    cbDealer = new QComboBox(pnlDealer);
    cbDealer->setObjectName(QStringLiteral("cbDealer"));
    // The combo must be editable before lineEdit() is used below, because a non-editable combo has
    // none. NoInsert stops Enter from adding the typed text as an item without a key.
    cbDealer->setEditable(true);
    cbDealer->setInsertPolicy(QComboBox::NoInsert);
    cbDealer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnDealerRemove = toolButton(pnlDealer, "btnDealerRemove", QStringLiteral("X"),
                                 QStringLiteral("Премахва избраният от списъка"));
    btnDealerLastPerson = toolButton(pnlDealer, "btnDealerLastPerson", QStringLiteral("<"),
                                     QStringLiteral("Избира последния избиран"));
    btnDealerReg1 =
        toolButton(pnlDealer, "btnDealerReg1", QStringLiteral("..."), QStringLiteral("Избор от регистъра"));
    auto* row = new QHBoxLayout(pnlDealer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblDealerType);
    row->addWidget(cbDealer, 1);
    row->addWidget(btnDealerRemove);
    row->addWidget(btnDealerLastPerson);
    row->addWidget(btnDealerReg1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlDealer);

    tmrDealer.setSingleShot(true);
    connect(&tmrDealer, &QTimer::timeout, this, &TfrmeDealerQuick::QuickChoice);
    // textEdited fires for the user's typing only, so setEditText and selection changes start no
    // look-up. Each keystroke restarts the timer: with a delay of 500, the look-up runs 500 ms
    // after the last key.
    connect(cbDealer->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_popUpDelay > 0)
            tmrDealer.start(m_popUpDelay);
    });
    cbDealer->installEventFilter(this);
    cbDealer->lineEdit()->installEventFilter(this);
    connect(btnDealerRemove, &QToolButton::clicked, this, &TfrmeDealerQuick::RemoveSelected);
    connect(btnDealerLastPerson, &QToolButton::clicked, this, &TfrmeDealerQuick::ChooseLastPerson);
    connect(btnDealerReg1, &QToolButton::clicked, this, &TfrmeDealerQuick::ChooseFromRegister);
}

TfrmeDealerQuick::~TfrmeDealerQuick() = default;

void TfrmeDealerQuick::Init(bool personsOnly, bool hideSearchTab, int popUpDelay, bool singleParty,
                            const QString& registerCaption) {
    tmrDealer.stop();
    cbDealer->clear();
    m_personsOnly = personsOnly;
    m_hideSearchTab = hideSearchTab;
    m_popUpDelay = popUpDelay > 0 ? popUpDelay : 0;
    m_singleParty = singleParty;
    m_registerCaption = registerCaption;
    // Sent after the settings are stored, so a callback that queries the frame already sees the
    // new ones.
    notify(0, dcCleared);
}

void TfrmeDealerQuick::Reset() {
    clearList();
    tmrDealer.stop();
    SetEnabledAll(true);
}

void TfrmeDealerQuick::clearList() {
    cbDealer->clear();
    cbDealer->setEditText({});
    notify(0, dcCleared);
}

void TfrmeDealerQuick::appendParty(const QString& text, int key) {
    // Removing the old item before adding keeps one item per key and refreshes its text, but moves
    // the party to the end: adding 5 to [5, 7] gives [7, 5].
    const int existing = cbDealer->findData(key);
    if (existing >= 0)
        cbDealer->removeItem(existing);
    cbDealer->addItem(text, key);
}

void TfrmeDealerQuick::SetDealer(const QString& text, int key) {
    if (key <= 0)
        return;
    if (m_singleParty)
        clearList();
    appendParty(text, key);
    if (cbDealer->currentIndex() < 0)
        cbDealer->setCurrentIndex(0);
    notify(key, dcChosen);
}

void TfrmeDealerQuick::LoadDealer(int key) {
    // The reset comes before the read, so a key that is not found leaves an empty, enabled frame
    // rather than the previous party.
    Reset();
    const TDealerInfo dealer = TCommonDB::GetDealer(key);
    if (dealer.key > 0)
        SetDealer(displayText(dealer), dealer.key);
}

int TfrmeDealerQuick::GetKey(int index) const {
    // An index of -1, which the combo reports when nothing is selected, gives 0 here, so
    // selectedKey can pass currentIndex() unchecked.
    if (index < 0 || index >= cbDealer->count() || cbDealer->itemText(index).isEmpty())
        return 0;
    return cbDealer->itemData(index).toInt();
}

int TfrmeDealerQuick::Count() const {
    return cbDealer->count();
}

QStringList TfrmeDealerQuick::Items() const {
    QStringList items;
    for (int i = 0; i < cbDealer->count(); ++i)
        items << cbDealer->itemText(i);
    return items;
}

void TfrmeDealerQuick::SetEnabledAll(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbDealer, btnDealerRemove, btnDealerLastPerson, btnDealerReg1})
        w->setEnabled(enabled);
    if (cbDealer->count() > 0)
        cbDealer->setCurrentIndex(0);
}

void TfrmeDealerQuick::SetOnChange(TOnChange callback) {
    m_onChange = std::move(callback);
}

void TfrmeDealerQuick::SetCaption(const QString& caption) {
    lblDealerType->setText(caption);
}

int TfrmeDealerQuick::LastChosenKey() {
    return lastChosen();
}
void TfrmeDealerQuick::SetLastChosenKey(int key) {
    lastChosen() = key;
}

void TfrmeDealerQuick::notify(int key, int code) {
    if (m_onChange)
        m_onChange(key, code);
}

int TfrmeDealerQuick::selectedKey() const {
    return GetKey(cbDealer->currentIndex());
}

void TfrmeDealerQuick::ChooseFromRegister() {
    const int selected = selectedKey();
    const int key = OpenRegister(this, false, m_hideSearchTab, m_personsOnly, selected, m_registerCaption);
    if (key <= 0)
        return;
    const TDealerInfo dealer = TCommonDB::GetDealer(key);
    if (dealer.key <= 0)
        return;
    // Choosing the selected party again rewrites its text in place, keeping its position and
    // sending no dcCleared in single mode.
    if (dealer.key == selected && cbDealer->currentIndex() >= 0) {
        cbDealer->setItemText(cbDealer->currentIndex(), displayText(dealer));
    } else {
        if (m_singleParty)
            clearList();
        appendParty(displayText(dealer), dealer.key);
    }
    // The first item is selected, not necessarily the new one: with many parties, adding 9 to [3,
    // 5] gives [3, 5, 9] with 3 selected. The callback therefore has to use the key it is given.
    cbDealer->setCurrentIndex(0);
    lastChosen() = dealer.key;
    notify(dealer.key, dcChosen);
}

void TfrmeDealerQuick::RemoveSelected() {
    const int index = cbDealer->currentIndex();
    if (cbDealer->count() == 0 || index < 0)
        return;
    // The key is read before the removal, after which the index would point to another item.
    // Removing the only party sends two notices, dcCleared with 0 and then dcRemoved with its key.
    const int key = GetKey(index);
    cbDealer->removeItem(index);
    if (cbDealer->count() == 0)
        clearList();
    else
        cbDealer->setCurrentIndex(0);
    notify(key, dcRemoved);
}

void TfrmeDealerQuick::ChooseLastPerson() {
    const TDealerInfo dealer = TCommonDB::GetDealer(lastChosen());
    if (dealer.key <= 0)
        return;
    if (m_singleParty)
        clearList();
    appendParty(displayText(dealer, false), dealer.key);
    cbDealer->setCurrentIndex(0);
    notify(dealer.key, dcChosen);
}

void TfrmeDealerQuick::QuickChoice() {
    // Enter can arrive while the timer is still running; stopping it prevents a second look-up of
    // the same text.
    tmrDealer.stop();
    const QString typed = cbDealer->currentText();
    const std::string clear = ClearStr(TrimSet(ToUtf8(typed), kBlankChars));
    if (clear.empty())
        return;
    const bool digits = IsDigitsOnly(clear);
    // Text that cleans to digits only is searched in the number, anything else in the cleaned
    // name. Both queries below append this condition, so both must use the alias f, and the typed
    // value goes in as parameter P.
    const std::string condition =
        digits ? " where (AClearStr(f.f_bulstat) containing :P)" : " where (f.F_CLEARNAME containing :P)";
    // -1 means that no pick list gave an answer. It stays when the text equals a listed item or
    // the count is 0, and then AddFromText runs; a result of 0 from the list ends the look-up
    // instead.
    int key = -1;
    if (cbDealer->findText(typed) < 0) {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.ParamByName("P").SetAsString(clear);
        q.Execute("select count(*) from firms f" + condition, true);
        if (q.Fields(0).AsInteger() > 0) {
            // The left join keeps parties without a manager in the list.
            const std::string sql =
                "select f.f_id, f.f_name, f.f_bulstat, f.f_addr_place, m.f_name as f_manager "
                "from firms f left join firms m on m.f_id = f.f_managerid" +
                condition + (m_personsOnly ? " and (f.f_onlyper = \"T\")" : "") + " order by f.f_name";
            const QPoint at = mapToGlobal(QPoint(0, height()));
            key = PickFromListAt(
                this, {}, sql, {{"P", Value(clear)}},
                {QStringLiteral("Име"), QStringLiteral("Булстат/ЕГН"), QStringLiteral("Адрес")},
                QStringLiteral("Да"), QStringLiteral("Отказ"), true, false, at.x(), at.y(), width(),
                kPickListHeight);
        }
    }
    if (key == -1)
        key = AddFromText(this, m_hideSearchTab, m_personsOnly, m_registerCaption, typed);
    // Leaving here keeps the typed text and the list as they were, so the user can go on editing.
    if (key <= 0)
        return;
    // A party already in the list is neither added again nor moved, and its text is not read
    // afresh.
    if (cbDealer->findData(key) < 0) {
        const TDealerInfo dealer = TCommonDB::GetDealer(key);
        if (dealer.key <= 0)
            return;
        if (m_singleParty)
            clearList();
        appendParty(displayText(dealer), dealer.key);
    }
    lastChosen() = key;
    // Selecting the first item puts its text in the edit field in place of the typed search text.
    cbDealer->setEditText({});
    cbDealer->setCurrentIndex(0);
    notify(key, dcChosen);
}

bool TfrmeDealerQuick::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbDealer || watched == cbDealer->lineEdit()) {
        // Leaving the field cancels a pending look-up, so no pick list opens after the user has
        // moved on.
        if (event->type() == QEvent::FocusOut) {
            tmrDealer.stop();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const int index = cbDealer->currentIndex();
                // Unchanged text of the selected item opens the register on that party; edited
                // text, or no selection, goes to the look-up. Returning true consumes Enter, so it
                // does not also press a dialog's default button.
                if (index >= 0 && cbDealer->currentText() == cbDealer->itemText(index))
                    ChooseFromRegister();
                else
                    QuickChoice();
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vendaria
