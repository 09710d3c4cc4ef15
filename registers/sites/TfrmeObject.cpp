/*
 * Shows one trade site in a form and writes it back with its owners, log entry and history. Clear
 * empties the frame, Load fills it from the store, and Save validates, looks for similar sites
 * when the site has no key yet, then writes in one transaction. m_objId and m_isNew decide whether
 * Save inserts or updates, while m_owners holds the owner rows that the owner chooser's callback
 * keeps in step. The m_filling flag and the disconnected callback keep the program's own filling
 * from being taken for user edits. Setup has to run before the frame is used, because it fills the
 * combos and connects the chooser.
 */
#include "registers/sites/TfrmeObject.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/TextEditDialog.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/SiteWindows.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/UserSetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// Both limits go to the line edit and to the long-text dialog alike: QLineEdit cuts text beyond
// its maximum length, so a larger limit in the dialog would silently lose the end of what was
// typed there.
constexpr int kNameLength = 240;
constexpr int kCommentLength = 1000;

constexpr int kActionNewSite = 1201;
constexpr int kActionChangedSite = 1202;

// The code list behind each combo of the frame.
constexpr const char* kTypes = "OBJTYPE_NOM";
constexpr const char* kTowns = "CITY_KL";
constexpr const char* kRegions = "OBL_KL";
constexpr const char* kDistricts = "JK_KL";
constexpr const char* kStreets = "UL_KL";
constexpr const char* kZones = "ZONES";

// True when text stands in the chooser but nobody has been picked. Blank text passes, so an owner
// or manager may be left out, and with at least one party chosen leftover text is ignored.
bool typedButNotChosen(const TfrmeDealerQuick* chooser) {
    return chooser->Count() == 0 && !chooser->DealerCombo()->currentText().trimmed().isEmpty();
}

bool isDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// The button takes no focus, so Tab goes from field to field and a click leaves the cursor where
// it was.
QToolButton* ellipsisButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfrmeObject::TfrmeObject(QWidget* parent) : QWidget(parent) {
    gbObject = new QGroupBox(QStringLiteral("Търговски обект"), this);
    pnlFields = new QWidget(gbObject);

    edObjName = new QLineEdit(pnlFields);
    edObjName->setMaxLength(kNameLength);
    btnObjName = ellipsisButton(pnlFields);
    cbObjType = new TComboBoxNew(pnlFields);
    cbObjCity = new TComboBoxNew(pnlFields);
    cbObjRegion = new TComboBoxNew(pnlFields);
    cbObjDistrict = new TComboBoxNew(pnlFields);
    cbObjStreet = new TComboBoxNew(pnlFields);
    edObjStreetNum = new QLineEdit(pnlFields);
    edObjStreetNum->setMaxLength(20);
    edObjBlock = new QLineEdit(pnlFields);
    edObjBlock->setMaxLength(100);
    edObjArea = new QLineEdit(pnlFields);
    cbObjZone = new TComboBoxNew(pnlFields);
    edCadNum = new QLineEdit(pnlFields);
    edCadNum->setMaxLength(100);
    edtComment = new QLineEdit(pnlFields);
    edtComment->setMaxLength(kCommentLength);
    edtComment->setToolTip(QStringLiteral("Протокол"));
    btnComment = ellipsisButton(pnlFields);

    auto* fields = new QGridLayout(pnlFields);
    fields->setContentsMargins(0, 0, 0, 0);
    auto label = [&](const QString& text, int row, int column) {
        fields->addWidget(new QLabel(text, pnlFields), row, column);
    };
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edObjName, 1);
    nameRow->addWidget(btnObjName);
    label(QStringLiteral("Име на обекта:"), 0, 0);
    fields->addLayout(nameRow, 0, 1, 1, 5);
    label(QStringLiteral("Вид обект:"), 1, 0);
    fields->addWidget(cbObjType, 1, 1, 1, 5);
    label(QStringLiteral("Населено място:"), 2, 0);
    fields->addWidget(cbObjCity, 2, 1);
    label(QStringLiteral("Област:"), 2, 2);
    fields->addWidget(cbObjRegion, 2, 3, 1, 3);
    label(QStringLiteral("Квартал:"), 3, 0);
    fields->addWidget(cbObjDistrict, 3, 1, 1, 5);
    label(QStringLiteral("Улица:"), 4, 0);
    fields->addWidget(cbObjStreet, 4, 1);
    label(QStringLiteral("№"), 4, 2);
    fields->addWidget(edObjStreetNum, 4, 3);
    label(QStringLiteral("Блок,Вх.:"), 4, 4);
    fields->addWidget(edObjBlock, 4, 5);
    label(QStringLiteral("Площ"), 5, 0);
    fields->addWidget(edObjArea, 5, 1);
    label(QStringLiteral("Зона:"), 5, 2);
    fields->addWidget(cbObjZone, 5, 3);
    label(QStringLiteral("Кадастрален №"), 5, 4);
    fields->addWidget(edCadNum, 5, 5);
    auto* commentRow = new QHBoxLayout;
    commentRow->addWidget(edtComment, 1);
    commentRow->addWidget(btnComment);
    label(QStringLiteral("Коментар"), 6, 0);
    fields->addLayout(commentRow, 6, 1, 1, 5);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(5, 1);

    frmeDealerOwner = new TfrmeDealerQuick(gbObject);
    frmeDealerOwner->SetCaption(QStringLiteral("Собственици"));
    frmeDealerDeputy = new TfrmeDealerQuick(gbObject);
    frmeDealerDeputy->SetCaption(QStringLiteral("Управител"));

    bObjNew = new QPushButton(QStringLiteral("Нов"), gbObject);
    bObjLoad = new QPushButton(QStringLiteral("Зареди по адрес + тип"), gbObject);
    bObjRegister = new QPushButton(QStringLiteral("Към рег. търговски обекти"), gbObject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bObjNew, bObjLoad, bObjRegister}) {
        // In a dialog an auto-default button can be pressed by Enter; switching this off keeps
        // Enter in a field from starting a new site or a search.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* box = new QVBoxLayout(gbObject);
    box->addWidget(pnlFields);
    box->addWidget(frmeDealerOwner);
    box->addWidget(frmeDealerDeputy);
    box->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbObject);

    // These signals also fire when the program sets the text, which is why markEdited looks at
    // m_filling. Only the fields that can start the similar-site search are tracked; a change of
    // block, region, zone or area alone does not start it.
    connect(edObjName, &QLineEdit::textChanged, this, [this] { markEdited(edName); });
    connect(edObjStreetNum, &QLineEdit::textChanged, this, [this] { markEdited(edNumber); });
    connect(cbObjCity, &TComboBoxNew::Changed, this, [this] { markEdited(edCity); });
    connect(cbObjDistrict, &TComboBoxNew::Changed, this, [this] { markEdited(edDistrict); });
    connect(cbObjStreet, &TComboBoxNew::Changed, this, [this] { markEdited(edStreet); });
    connect(cbObjType, &TComboBoxNew::Changed, this, [this] { markEdited(edType); });

    connect(btnObjName, &QToolButton::clicked, this,
            [this] { edObjName->setText(EditLongText(window(), edObjName->text(), kNameLength)); });
    connect(btnComment, &QToolButton::clicked, this,
            [this] { edtComment->setText(EditLongText(window(), edtComment->text(), kCommentLength)); });
    connect(bObjNew, &QPushButton::clicked, this, &TfrmeObject::NewSite);
    connect(bObjLoad, &QPushButton::clicked, this, &TfrmeObject::LoadByAddress);
    connect(bObjRegister, &QPushButton::clicked, this, &TfrmeObject::ChooseFromRegister);
}

TfrmeObject::~TfrmeObject() = default;

// Brings the frame to the state of an empty, writable new site. The owner callback is connected
// after the chooser's Init, so nothing Init does can reach m_owners through it.
void TfrmeObject::Setup(int popUpDelayMs) {
    m_popUpDelay = popUpDelayMs;
    m_owners.Clear();
    m_objId = 0;
    m_isNew = true;
    m_readOnly = false;
    frmeDealerOwner->Init(false, false, m_popUpDelay, false, QStringLiteral("Избиране собственик на обект"));
    frmeDealerDeputy->Init(false, m_readOnly, m_popUpDelay, true,
                           QStringLiteral("Избиране управител на обект"));
    connectOwners(true);
    // New text is accepted in the combos because codeListKey adds it to the code list when the
    // site is saved.
    for (TComboBoxNew* combo : {cbObjType, cbObjCity, cbObjRegion, cbObjDistrict, cbObjStreet, cbObjZone})
        combo->SetAllowNewValues(true);
    edObjArea->installEventFilter(this);
    edCadNum->installEventFilter(this);
    fillCombos();
}

// Reloads all six lists and leaves each combo with no selection and no text. It ends by setting
// m_filling to false, so a caller that goes on filling controls must set the flag again.
void TfrmeObject::fillCombos() {
    m_filling = true;
    const std::pair<TComboBoxNew*, const char*> combos[] = {
        {cbObjType, kTypes},         {cbObjCity, kTowns},     {cbObjRegion, kRegions},
        {cbObjDistrict, kDistricts}, {cbObjStreet, kStreets}, {cbObjZone, kZones}};
    for (const auto& [combo, name] : combos) {
        TNomenclature& list = Nomens().ByName(name);
        combo->FillFromDataSet(list.GetData(), list.KeyField, list.TextField);
        combo->SetItemIndex(-1);
        combo->SetText(QString());
    }
    m_filling = false;
}

// Disconnecting is needed whenever the program itself changes the chooser; otherwise its resets
// and additions would be reported as the user's and change m_owners.
void TfrmeObject::connectOwners(bool connected) {
    if (connected)
        frmeDealerOwner->SetOnChange([this](int key, int code) { onOwnerChange(key, code); });
    else
        frmeDealerOwner->SetOnChange(nullptr);
}

// Carries the user's changes in the chooser over to m_owners, which is what Save writes. The site
// key passed with a chosen owner is 0 while the site is new; the real key is given later by
// m_owners.Save. Other codes leave the owners as they are.
void TfrmeObject::onOwnerChange(int key, int code) {
    switch (code) {
    case TfrmeDealerQuick::dcChosen:
        m_owners.Chosen(key, m_objId);
        break;
    case TfrmeDealerQuick::dcRemoved:
        m_owners.Removed(key);
        break;
    case TfrmeDealerQuick::dcCleared:
        m_owners.Cleared();
        break;
    default:
        break;
    }
}

// Collects edits as bits, so several fields add up: town and street number give 2 | 32 = 34.
// Clear, Load and a successful Save set the mask back to 0.
void TfrmeObject::markEdited(unsigned what) {
    if (!m_filling)
        m_edited |= what;
}

// Called from Clear only, so a changed read-only flag reaches these buttons at the next Clear or
// Load.
void TfrmeObject::applyReadOnly() {
    const bool writable = !m_readOnly;
    btnObjName->setEnabled(writable);
    btnComment->setEnabled(writable);
    bObjLoad->setEnabled(writable);
    bObjNew->setEnabled(writable);
}

// The read-only flag is kept, not reset: the fields, the manager chooser and the buttons are all
// set up from its current value. Callers therefore set it before calling Clear or Load.
void TfrmeObject::Clear() {
    m_filling = true;
    connectOwners(false);
    m_owners.Clear();
    ClearCriteria(pnlFields, m_readOnly);
    fillCombos();
    // fillCombos has just turned the flag off; without this the preset town below would count as
    // an edit and could start a similar-site search.
    m_filling = true;
    if (UserSetting().DefaultValues > 0)
        cbObjCity->SetIdx(UserSetting().DefaultValues);
    m_objId = 0;
    m_isNew = true;
    m_deputy = 0;
    // The callback is still disconnected here, so emptying the chooser is not taken for the user
    // removing owners.
    frmeDealerOwner->Reset();
    frmeDealerDeputy->Init(false, m_readOnly, m_popUpDelay, true,
                           QStringLiteral("Избиране управител на обект"));
    connectOwners(true);
    applyReadOnly();
    m_edited = 0;
    m_filling = false;
}

// Starts from Clear so that nothing of the previous site is left in a field the new one does not
// fill. When the key has no stored site, Read raises after the clearing, and the frame stays an
// empty new site.
void TfrmeObject::Load(int key) {
    Clear();
    const TSiteRecord site = TSiteStore::Read(key);
    // Set again because Clear ended by switching it off.
    m_filling = true;
    m_objId = key;
    m_isNew = false;
    edObjName->setText(ToQString(site.Name));
    cbObjType->SetIdx(site.Kind);
    cbObjCity->SetIdx(site.City);
    cbObjRegion->SetIdx(site.Region);
    cbObjDistrict->SetIdx(site.District);
    cbObjStreet->SetIdx(site.Street);
    cbObjZone->SetIdx(site.Zone);
    edObjStreetNum->setText(ToQString(site.StreetNumber));
    edObjBlock->setText(ToQString(site.Block));
    // Up to 15 significant digits without trailing zeros, so 12.50 is shown as 12.5; a missing
    // area gives an empty field, not 0.
    edObjArea->setText(site.Area ? QString::number(*site.Area, 'g', 15) : QString());
    edtComment->setText(ToQString(site.Comment));
    edCadNum->setText(ToQString(site.CadastralNumber));
    m_deputy = site.Deputy;
    if (site.Deputy > 0)
        frmeDealerDeputy->LoadDealer(site.Deputy);
    m_owners.Load(key);
    showOwners();
    frmeDealerOwner->SetEnabledAll(!m_readOnly);
    frmeDealerDeputy->SetEnabledAll(!m_readOnly);
    // Overrides any earlier history type, so a caller that wants a different one has to set it
    // after Load.
    m_historyType = htChanged;
    m_edited = 0;
    m_filling = false;
}

// Rebuilds the chooser from m_owners. Erased rows remain in the list and are only left out of the
// display.
void TfrmeObject::showOwners() {
    connectOwners(false);
    frmeDealerOwner->Reset();
    for (const TSiteOwners::Row& row : m_owners.Rows())
        if (!row.erased)
            frmeDealerOwner->SetDealer(
                ToQString(TCommonDB::DealerDisplayText(row.ownerName, row.ownerNumber)), row.ownerId);
    connectOwners(true);
}

// Stops at the first problem, so the user gets one warning at a time. Type and street are checked
// by text, not by key, because a value not yet in the code list is allowed.
bool TfrmeObject::Validate() {
    if (cbObjType->Text().trimmed().isEmpty()) {
        Prompt().FieldWarning(cbObjType, QStringLiteral("Изберете вид на обекта!"));
        return false;
    }
    if (cbObjStreet->Text().trimmed().isEmpty()) {
        Prompt().FieldWarning(cbObjStreet, QStringLiteral("Въведете улица!"));
        return false;
    }
    if (typedButNotChosen(frmeDealerOwner)) {
        Prompt().FieldWarning(frmeDealerOwner->DealerCombo(), QStringLiteral("Моля, въведете собственик!!!"));
        return false;
    }
    if (typedButNotChosen(frmeDealerDeputy)) {
        Prompt().FieldWarning(frmeDealerDeputy->DealerCombo(), QStringLiteral("Моля, въведете управител!!!"));
        return false;
    }
    return true;
}

// A positive key means the text was picked from the list and is used as it is. Otherwise, with add
// set, the text is entered in the code list under the frame's history group and the new key is
// returned. Without add, the combo's non-positive key comes back and nothing is written.
int TfrmeObject::codeListKey(TComboBoxNew* combo, const char* list, bool add) {
    if (combo->Idx() > 0 || !add)
        return combo->Idx();
    return Nomens().Nomen(list).AddValueLogged(ToUtf8(combo->Text()), m_groupId);
}

// With addCodeListValues set this writes to the database, so it belongs inside the save
// transaction.
TSiteRecord TfrmeObject::typedSite(bool addCodeListValues) {
    TSiteRecord site;
    site.Name = ToUtf8(edObjName->text());
    site.Street = codeListKey(cbObjStreet, kStreets, addCodeListValues);
    site.District = codeListKey(cbObjDistrict, kDistricts, addCodeListValues);
    site.Kind = codeListKey(cbObjType, kTypes, addCodeListValues);
    site.City = codeListKey(cbObjCity, kTowns, addCodeListValues);
    site.Region = codeListKey(cbObjRegion, kRegions, addCodeListValues);
    site.Zone = codeListKey(cbObjZone, kZones, addCodeListValues);
    site.StreetNumber = ToUtf8(edObjStreetNum->text());
    site.Block = ToUtf8(edObjBlock->text());
    // A negative key from the chooser becomes 0, meaning no manager.
    site.Deputy = std::max(0, frmeDealerDeputy->GetKey(0));
    site.Area = TSiteStore::ParseArea(ToUtf8(edObjArea->text()));
    site.Comment = ToUtf8(edtComment->text());
    site.CadastralNumber = ToUtf8(edCadNum->text());
    return site;
}

// The members keep their old values until the transaction has succeeded; key and deputy are
// gathered in locals meanwhile. LastSaveWritten tells a real save from an early return, since both
// return a key.
int TfrmeObject::Save() {
    m_written = false;
    m_saveOutcome = {};
    if (m_readOnly || !Validate())
        return m_objId;
    // Copies taken before anything changes, for the error path below and for the rollback of an
    // outer transaction.
    const int previousKey = m_objId;
    const bool previousIsNew = m_isNew;
    const int previousDeputy = m_deputy;
    const std::vector<TSiteOwners::Row> previousOwners = m_owners.Rows();
    TSimpleDatabase& db = RequireSharedManager().Database();
    int key = 0;
    int deputy = 0;
    try {
        // The content of a frame marked new is a new site, even when it came from a stored one.
        if (m_isNew && m_objId > 0)
            m_objId = 0;
        if (m_objId == 0)
            CheckSimilar(false);
        const bool inserted = m_objId == 0;
        m_saveOutcome = RunInTransaction(db, [&] {
            // Read inside the transaction, so that code list values added for this site are rolled
            // back with it.
            const TSiteRecord site = typedSite(true);
            deputy = site.Deputy;
            key = TSiteStore::Write(site, m_objId);
            // The owners come after the site because a new site has its key only once Write
            // returns.
            m_owners.Save(key);
            LogActionText(key, 0, 0, TrimSet(site.Name, kBlankChars), {},
                          inserted ? kActionNewSite : kActionChangedSite);
            // With a history group the site is recorded under it, with the type set by Load,
            // NewSite or the caller; without one, only the OBJECTS row is recorded, outside any
            // group. An insert is recorded as added in both cases.
            if (m_groupId > 0)
                THistoryDb::SaveObject(key, inserted ? htAdded : m_historyType, m_groupId);
            else
                THistoryDb::SaveRecord("OBJECTS", "O_ID", key, inserted ? htAdded : htChanged, 0);
        });
    } catch (...) {
        m_objId = previousKey;
        m_isNew = previousIsNew;
        throw;
    }
    m_objId = key;
    m_isNew = false;
    m_deputy = deputy;
    m_written = true;
    m_edited = 0;
    // A transaction still open at this point belongs to the caller, since one started by
    // RunInTransaction has ended by now.
    if (db.InTransaction()) {
        m_owners.Load(key); // inside a document's transaction: a failure still fails the document
    } else {
        // The site is committed: reading its owners back can no longer turn it into a failure.
        try {
            m_owners.Load(key);
        } catch (const std::exception& e) {
            m_saveOutcome.afterCommitFailures.emplace_back(e.what());
        }
    }
    // Inside a document's transaction the site exists only once that commits: when it rolls
    // back, the frame goes back to what it held, so the next save writes the site again.
    if (db.InTransaction()) {
        // The window may be closed before the outer transaction ends; QPointer then turns null and
        // the handler does nothing. The old values are captured by copy for the same reason: this
        // call is long over when they are used.
        QPointer<TfrmeObject> self(this);
        db.OnRollback([self, previousKey, previousIsNew, previousDeputy, previousOwners] {
            if (!self)
                return;
            self->m_objId = previousKey;
            self->m_isNew = previousIsNew;
            self->m_deputy = previousDeputy;
            self->m_owners.SetRows(previousOwners);
        });
    }
    return key;
}

// The search needs an edit that can identify a site. With a street entered, any tracked field will
// do: mask 34 (town and number) starts it. Without a street only the name counts, so 34 & 1 = 0
// and the method returns false without querying.
bool TfrmeObject::CheckSimilar(bool readOnly) {
    // Stored before the search because Load applies it to the controls. It stays in force even
    // when no site is loaded.
    m_readOnly = readOnly;
    const bool identifying =
        cbObjStreet->Text().trimmed().isEmpty()
            ? (m_edited & edName) != 0
            : (m_edited & (edCity | edDistrict | edStreet | edType | edNumber | edName)) != 0;
    if (!identifying)
        return false;
    TSimilarSiteCriteria criteria;
    // Only keys already in the code lists are used; searching adds no values to them.
    criteria.Kind = cbObjType->Idx();
    criteria.Street = cbObjStreet->Idx();
    criteria.District = cbObjDistrict->Idx();
    criteria.City = cbObjCity->Idx();
    criteria.StreetNumber = ToUtf8(edObjStreetNum->text());
    criteria.Block = ToUtf8(edObjBlock->text());
    criteria.Name = ToUtf8(edObjName->text());
    const TSiteStatement statement =
        TSiteStore::SimilarStatement(criteria, RequireSharedManager().Database().Dialect());
    const int key = PickFromList(
        window(), QStringLiteral("Подобни обекти"), statement.sql, statement.params.params,
        {QStringLiteral("Тип"), QStringLiteral("Нас. място"), QStringLiteral("Улица"), QStringLiteral("Ул.№"),
         QStringLiteral("Блок,Вх."), QStringLiteral("Управител"), QStringLiteral("Обект - име")},
        QStringLiteral("Избор"), QStringLiteral("Като нов"));
    // Without a positive key nothing was picked, and the typed content stays untouched.
    if (key <= 0)
        return false;
    Load(key);
    return true;
}

void TfrmeObject::NewSite() {
    m_historyType = htAdded;
    // Must come before Clear, which sets up the fields and buttons from this flag.
    m_readOnly = false;
    Clear();
}

void TfrmeObject::LoadByAddress() {
    // As a button's action this has no caller to handle an error, so it ends in a message. In Save
    // the same check lets its errors through to the caller.
    try {
        CheckSimilar(false);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

void TfrmeObject::ChooseFromRegister() {
    const int key = OpenSitesRegister(window(), false, m_readOnly, m_objId, m_popUpDelay);
    if (key <= 0)
        return;
    // Confirmation is asked only when one stored site would replace another: holding 12 and
    // choosing 15 asks, while holding no site or choosing 12 again loads at once.
    if (key != m_objId && m_objId != 0 &&
        Prompt().Message(QStringLiteral("Искате ли да смените търговеца с този от регистъра"), mtConfirmation,
                         mbYesNo) != mrYes)
        return;
    try {
        Load(key);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

void TfrmeObject::HideFrameButtons() {
    for (QPushButton* b : {bObjNew, bObjLoad, bObjRegister})
        b->hide();
}

// Filters typing in the area and cadastral fields. Returning true swallows the key, and false lets
// the field handle it.
bool TfrmeObject::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != edObjArea && watched != edCadNum))
        return QWidget::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty())
        return false; // navigation keys
    const QChar ch = text.at(0);
    if (watched == edObjArea) {
        // Digits and one decimal separator, always entered as a full stop.
        if (ch.unicode() < 0x20 || isDigit(ch))
            return false;
        // The full stop is inserted here and the key itself swallowed, so a typed comma never
        // appears: 12,5 becomes 12.5. A second separator is dropped, as are letters.
        if ((ch == QLatin1Char(',') || ch == QLatin1Char('.')) &&
            !edObjArea->text().contains(QLatin1Char('.')) && !edObjArea->isReadOnly())
            edObjArea->insert(QStringLiteral("."));
        return true;
    }
    // The cadastral number: digits and full stops, and the editing keys.
    const bool editingKey = ch == QLatin1Char('\b') || ch == QLatin1Char('\t') || ch == QLatin1Char('\r') ||
                            ch.unicode() < 0x20 || ch.unicode() == 0x7F;
    return !(editingKey || isDigit(ch) || ch == QLatin1Char('.'));
}

} // namespace vendaria
