/*
 * Runs the sites register: a search tab with criteria and a result grid, and a site tab around the
 * embedded frame. Search reads the criteria into a statement from TSiteStore, copies the rows into
 * m_results and shows them in the grid. Moving in the grid sets m_focusedKey, which EditFocused
 * and ChooseFocused act on. SaveSite writes the frame's site, and m_chosenKey carries the result
 * out once the dialog is accepted. The grid works on m_results directly, so it is detached before
 * that data is rebuilt, emptied or destroyed.
 */
#include "registers/sites/TfrmRegObjects.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleManager.h"
#include "registers/CodeLists.h"
#include "registers/sites/SiteStore.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/UserRights.h"
#include "shell/windows/Windows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// The rights of the register: adding a site and choosing or changing one.
constexpr int kRightsLevel = 8;
constexpr int kActionAdd = 1201;
constexpr int kActionChange = 1202;
// The bounds ShowHistory passes to the log viewer; both rights above lie within them.
constexpr int kFirstAction = 1201;
constexpr int kLastAction = 1206;

// One grid column: the field of the search result it shows and its heading.
struct GridColumn {
    const char* field;
    const char* title;
};
// The order here is the order on screen. F_NAME and F_BULSTAT are the owner's, F_NAME1 and
// F_BULSTAT1 the manager's aliases from SearchStatement. Search leaves out a column whose field
// the result does not have.
constexpr GridColumn kColumns[] = {
    {"OT_TEXT", "Тип"},           {"CK_TEXT", "Нас. място"},     {"UL_TEXT", "Улица"},
    {"O_ULNOM", "Ул. №"},         {"F_NAME", "Собственик"},      {"F_BULSTAT", "Булстат/ЕГН"},
    {"F_NAME1", "Управител"},     {"F_BULSTAT1", "Булстат"},     {"O_NAME", "Име на обекта"},
    {"O_COMMENT", "Коментар"},    {"O_TEL", "Телефон"},          {"O_WTFROM", "Работно вр. от"},
    {"O_WTTO", "Работно вр. до"}, {"O_CHARGETIME", "Зареждане"},
};

// Push buttons in a QDialog are auto-default, so without this Enter in a criteria field would
// press one of them.
QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// Pairs the text as typed with the match mode of the button beside it; trimming is left to the
// statement builder.
TSiteSearchCriteria::Text criterion(const QLineEdit* edit, const TNewB* mode) {
    return {ToUtf8(edit->text()), mode->sc3State()};
}

} // namespace

// Widgets are built first, then connected, and only then filled, because the last steps use the
// frame, the combos and the grid together. A failing load is not caught here and reaches the code
// that opens the window.
TfrmRegObjects::TfrmRegObjects(QWidget* parent, bool registerMode, bool hideSearchTab, int key,
                               int popUpDelayMs)
    : TSimpleForm(parent), m_registerMode(registerMode) {
    setWindowTitle(QStringLiteral("Регистър обекти"));
    setMinimumSize(618, 431);
    resize(760, 520);

    pcMain = new QTabWidget(this);
    auto* tsRegister = new QWidget(pcMain);
    auto* tsObject = new QWidget(pcMain);
    pcMain->addTab(tsRegister, QStringLiteral("Регистър"));
    pcMain->addTab(tsObject, QStringLiteral("Обект"));

    // The criteria.
    pnlCriteria = new QWidget(tsRegister);
    QWidget* criteria = pnlCriteria;
    cbSrchType = new TComboBoxNew(criteria);
    cbSrchCity = new TComboBoxNew(criteria);
    cbSrchStreet = new TComboBoxNew(criteria);
    // Creates a text field together with its match-mode button and stores both through the
    // references, so the member pointers are set here.
    auto textCriterion = [&](QLineEdit*& edit, TNewB*& mode) {
        edit = new QLineEdit(criteria);
        mode = new TNewB(criteria);
    };
    textCriterion(edSrchStreetNum, nbSrchStreetNum);
    textCriterion(edSrchObjName, nbSrchObjName);
    textCriterion(edSrchOwner, nbSrchOwner);
    textCriterion(edSrchOwnerEGN, nbSrchOwnerEGN);
    textCriterion(edSrchManager, nbSrchManager);
    textCriterion(edSrchManagerEGN, nbSrchManagerEGN);
    btnSearch = button(QStringLiteral("Търси"), criteria);
    btnClear = button(QStringLiteral("Изчистване"), criteria);

    auto* grid = new QGridLayout(criteria);
    grid->setContentsMargins(0, 0, 0, 0);
    // A caption goes to the given column and its field to the next one: row 1, column 2 puts the
    // label in column 2 and the field in column 3. That is why columns 1 and 3 get the stretch
    // below. Combos pass no mode button, since a chosen key has no match mode.
    auto place = [&](const QString& caption, QWidget* field, TNewB* mode, int row, int column) {
        grid->addWidget(new QLabel(caption, criteria), row, column);
        if (mode) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(mode);
            pair->addWidget(field, 1);
            grid->addLayout(pair, row, column + 1);
        } else {
            grid->addWidget(field, row, column + 1);
        }
    };
    place(QStringLiteral("Вид обект"), cbSrchType, nullptr, 0, 0);
    place(QStringLiteral("Обект име"), edSrchObjName, nbSrchObjName, 0, 2);
    place(QStringLiteral("Населено място"), cbSrchCity, nullptr, 1, 0);
    place(QStringLiteral("Собственик"), edSrchOwner, nbSrchOwner, 1, 2);
    place(QStringLiteral("Улица"), cbSrchStreet, nullptr, 2, 0);
    place(QStringLiteral("Булстат/ЕГН"), edSrchOwnerEGN, nbSrchOwnerEGN, 2, 2);
    place(QStringLiteral("№"), edSrchStreetNum, nbSrchStreetNum, 3, 0);
    place(QStringLiteral("Управител"), edSrchManager, nbSrchManager, 3, 2);
    place(QStringLiteral("Булстат/ЕГН"), edSrchManagerEGN, nbSrchManagerEGN, 4, 2);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(btnSearch);
    searchButtons->addWidget(btnClear);
    grid->addLayout(searchButtons, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    dbgObjects = new TDBHintGrid(tsRegister);
    // Key presses of the grid go through eventFilter first.
    dbgObjects->installEventFilter(this);
    sbStatus = new QStatusBar(tsRegister);
    sbStatus->setSizeGripEnabled(false);
    sbStatus->addWidget(new QLabel(QStringLiteral("F3 - Търсене"), sbStatus));
    sbStatus->addWidget(new QLabel(QStringLiteral("F4 - Филтриране"), sbStatus));
    bbAdd = button(QStringLiteral("Добавяне"), tsRegister);
    bbEdit = button(QStringLiteral("Редактиране"), tsRegister);
    bbOK = button(QStringLiteral("OK"), tsRegister);
    bbCancel = button(QStringLiteral("Отказ"), tsRegister);
    bbExport = button(QStringLiteral("MS Office"), tsRegister);
    auto* registerButtons = new QHBoxLayout;
    for (QPushButton* b : {bbAdd, bbEdit, bbOK, bbCancel, bbExport})
        registerButtons->addWidget(b);
    registerButtons->addStretch();
    auto* registerLayout = new QVBoxLayout(tsRegister);
    registerLayout->addWidget(criteria);
    registerLayout->addWidget(dbgObjects, 1);
    registerLayout->addWidget(sbStatus);
    registerLayout->addLayout(registerButtons);

    // The site.
    frmeObject = new TfrmeObject(tsObject);
    bbNew = button(QStringLiteral("Нов"), tsObject);
    bbSave = button(QStringLiteral("Запис"), tsObject);
    bbSaveOK = button(QStringLiteral("ОК"), tsObject);
    bbCancel2 = button(QStringLiteral("Отказ"), tsObject);
    // Needed for the button to send customContextMenuRequested, which opens the history menu
    // below.
    bbSaveOK->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* siteButtons = new QHBoxLayout;
    for (QPushButton* b : {bbNew, bbSave, bbSaveOK, bbCancel2})
        siteButtons->addWidget(b);
    siteButtons->addStretch();
    auto* siteLayout = new QVBoxLayout(tsObject);
    siteLayout->addWidget(frmeObject);
    siteLayout->addStretch();
    siteLayout->addLayout(siteButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmRegObjects::Search);
    connect(btnClear, &QPushButton::clicked, this, &TfrmRegObjects::ClearAll);
    connect(bbAdd, &QPushButton::clicked, this, &TfrmRegObjects::AddSite);
    connect(bbNew, &QPushButton::clicked, this, &TfrmRegObjects::AddSite);
    connect(bbEdit, &QPushButton::clicked, this, &TfrmRegObjects::EditFocused);
    connect(bbOK, &QPushButton::clicked, this, &TfrmRegObjects::ChooseFocused);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbExport, &QPushButton::clicked, this, [this] { ExportDBGrid(*dbgObjects, this); });
    connect(bbCancel2, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbSave, &QPushButton::clicked, this, [this] { SaveSite(); });
    connect(bbSaveOK, &QPushButton::clicked, this, &TfrmRegObjects::SaveAndClose);
    connect(bbSaveOK, &QPushButton::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("История"), this, &TfrmRegObjects::ShowHistory);
        menu.exec(bbSaveOK->mapToGlobal(at));
    });
    connect(dbgObjects->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmRegObjects::focusedRowChanged);
    connect(dbgObjects, &QAbstractItemView::doubleClicked, this, &TfrmRegObjects::doubleClicked);

    // A register has no choice to cancel, so both cancel buttons go; bbOK stays and still chooses
    // the focused row.
    if (m_registerMode) {
        bbCancel->hide();
        bbCancel2->hide();
    }
    frmeObject->Setup(popUpDelayMs);
    frmeObject->HideFrameButtons();
    frmeObject->Clear();
    fillSearchCombos();
    // No search has run yet, so this sets the focused key to 0 and disables the edit and OK
    // buttons.
    focusedRowChanged();

    // With a key the window opens on that site. Without one the site tab stays hidden until
    // AddSite or EditFocused calls showSiteTab.
    if (key > 0) {
        frmeObject->Load(key);
        pcMain->setCurrentIndex(kSiteTab);
    } else {
        pcMain->setTabVisible(kSiteTab, false);
        pcMain->setCurrentIndex(kRegisterTab);
    }
    if (hideSearchTab)
        pcMain->setTabVisible(kRegisterTab, false);
    CentreOnScreen();
}

TfrmRegObjects::~TfrmRegObjects() {
    // m_results is a member and is destroyed before the base class deletes the child widgets, so
    // the grid must let go of it here or it would outlive its data.
    dbgObjects->SetDataSet(nullptr);
}

// Refills the three lists and drops whatever was chosen in them. It also runs after a save that
// changed a code list, so the type, town and street criteria are empty again then.
void TfrmRegObjects::fillSearchCombos() {
    const std::pair<TComboBoxNew*, const char*> combos[] = {
        {cbSrchType, "OBJTYPE_NOM"}, {cbSrchStreet, "UL_KL"}, {cbSrchCity, "CITY_KL"}};
    for (const auto& [combo, name] : combos) {
        TNomenclature& list = Nomens().ByName(name);
        combo->FillFromDataSet(list.GetData(), list.KeyField, list.TextField);
        combo->SetItemIndex(-1);
        combo->SetText(QString());
    }
}

// A failing rights check is shown to the user and counts as "not allowed", so callers need only
// test the result.
bool TfrmRegObjects::allowed(int action) {
    try {
        return CheckRight(kRightsLevel, action);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    return false;
}

void TfrmRegObjects::Search() {
    TSiteSearchCriteria criteria;
    criteria.Name = criterion(edSrchObjName, nbSrchObjName);
    criteria.StreetNumber = criterion(edSrchStreetNum, nbSrchStreetNum);
    criteria.Owner = criterion(edSrchOwner, nbSrchOwner);
    criteria.OwnerNumber = criterion(edSrchOwnerEGN, nbSrchOwnerEGN);
    criteria.Manager = criterion(edSrchManager, nbSrchManager);
    criteria.ManagerNumber = criterion(edSrchManagerEGN, nbSrchManagerEGN);
    criteria.Kind = cbSrchType->Idx();
    criteria.City = cbSrchCity->Idx();
    criteria.Street = cbSrchStreet->Idx();
    // The grid must not look at m_results while its fields and rows are replaced below.
    dbgObjects->SetDataSet(nullptr);
    try {
        TSimpleManager& manager = RequireSharedManager();
        const TSiteStatement statement = TSiteStore::SearchStatement(criteria, manager.Database().Dialect());
        TSimpleQuery& q = manager.NewQuery();
        TSimpleRelease release(q);
        // The values are bound before the query runs; the statement text holds only their
        // placeholders.
        statement.params.BindTo(q.Params());
        q.Execute(statement.sql, true);
        m_results.ClearFields();
        m_results.LoadFrom(q);
        q.Close();
    } catch (const std::exception& e) {
        // A failure part way through loading could leave some fields or rows behind. Clearing them
        // means the grid is attached to an empty set, and the loop below then adds no columns.
        m_results.ClearFields();
        Prompt().Error(ToQString(e.what()));
    }
    dbgObjects->SetDataSet(&m_results);
    TMemDataModel* model = dbgObjects->Model();
    // The model is used again for each search, so without this a second search would append the
    // same columns once more.
    model->ClearColumns();
    for (const GridColumn& column : kColumns)
        if (m_results.FieldIndex(column.field) >= 0)
            model->AddColumn(column.field, QString::fromUtf8(column.title));
    dbgObjects->SetCurrentRecord(0, 0);
    // Called directly so that the key and the buttons fit the new result even if the grid reports
    // no change of row.
    focusedRowChanged();
}

// Resets the criteria, the site frame and the result. The grid is detached before the fields are
// cleared, and the last call then finds no data set and disables the edit and OK buttons.
void TfrmRegObjects::ClearAll() {
    ClearCriteria(pnlCriteria, false);
    frmeObject->NewSite();
    fillSearchCombos();
    dbgObjects->SetDataSet(nullptr);
    dbgObjects->Model()->ClearColumns();
    m_results.ClearFields();
    focusedRowChanged();
}

void TfrmRegObjects::showSiteTab() {
    pcMain->setTabVisible(kSiteTab, true);
    pcMain->setCurrentIndex(kSiteTab);
}

// The right is asked before anything is cleared, so a refusal leaves the criteria and the frame as
// they were.
void TfrmRegObjects::AddSite() {
    if (!allowed(kActionAdd))
        return;
    ClearCriteria(pnlCriteria, false);
    frmeObject->NewSite();
    showSiteTab();
}

// Opens the focused site for editing. The right to change it is asked later, in SaveSite, before
// anything is written.
void TfrmRegObjects::EditFocused() {
    if (m_focusedKey <= 0)
        return;
    try {
        frmeObject->SetReadOnlyRecord(false);
        frmeObject->Load(m_focusedKey);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        // The site tab is not brought forward for a site that could not be loaded.
        return;
    }
    showSiteTab();
}

// Choosing needs the same right as changing. The key is stored before accept, because the caller
// reads ChosenKey once exec has returned.
void TfrmRegObjects::ChooseFocused() {
    if (m_focusedKey <= 0 || !allowed(kActionChange))
        return;
    m_chosenKey = m_focusedKey;
    accept();
}

// Returns true only when the site was written, even if a later step failed. The right depends on
// the frame: a site with key 12 that is not new asks for action 1202, while a new site or one
// without a key asks for 1201.
bool TfrmRegObjects::SaveSite() {
    // Writing a site needs the right to add one or to change it.
    if (!allowed(frmeObject->ObjID() > 0 && !frmeObject->IsNew() ? kActionChange : kActionAdd))
        return false;
    int key = 0;
    // The group id goes into the frame before the save and is read back after success and after
    // failure alike, so the next save from this window starts with the value the frame left.
    frmeObject->SetGroupID(m_groupId);
    try {
        key = frmeObject->Save();
    } catch (const std::exception& e) {
        m_groupId = frmeObject->GroupID();
        Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
        return false;
    }
    m_groupId = frmeObject->GroupID();
    // Save can return without an exception and still have written nothing; no success message is
    // shown then, and SaveAndClose keeps the window open.
    if (!frmeObject->LastSaveWritten())
        return false;
    // The site is saved: whatever fails from here on is reported as "saved, but ...".
    std::vector<std::string> failures = frmeObject->LastSaveOutcome().afterCommitFailures;
    // When a code list has changed, the search combos and the frame are filled again to show it.
    // An exception here joins the other failures instead of returning false, because the site
    // itself is already stored.
    if (Nomens().AnyChanged()) {
        try {
            fillSearchCombos();
            frmeObject->Load(key);
        } catch (const std::exception& e) {
            failures.emplace_back(e.what());
        }
    }
    if (!failures.empty())
        Prompt().Warning(ToQString(SavedButText(failures)));
    else
        Prompt().Information(QStringLiteral("Данните бяха записани."));
    return true;
}

// Closes only after a written site. Warnings about later steps do not keep the window open, and
// the key is taken from the frame because a new site had none before the save.
void TfrmRegObjects::SaveAndClose() {
    if (!SaveSite())
        return;
    m_chosenKey = frmeObject->ObjID();
    accept();
}

void TfrmRegObjects::ShowHistory() {
    OpenActionLogViewer(this, kLastAction, kFirstAction, frmeObject->ObjID());
}

// Works out the focused site's key and enables the two buttons that depend on it. It starts from
// 0, so no data set, no O_ID field, no current row or a null key all end as "nothing focused".
void TfrmRegObjects::focusedRowChanged() {
    m_focusedKey = 0;
    const int position = dbgObjects->CurrentRecord();
    const int field = m_results.FieldIndex("O_ID");
    if (dbgObjects->DataSet() && field >= 0 && position >= 0 && position < m_results.RecordCount()) {
        // The grid counts rows in shown order, and ViewRow turns that position into the row number
        // by which the values are read.
        const int row = m_results.ViewRow(position);
        if (!m_results.IsNull(row, field))
            m_focusedKey = static_cast<int>(m_results.Int(row, field));
    }
    bbEdit->setEnabled(m_focusedKey > 0);
    bbOK->setEnabled(m_focusedKey > 0);
}

void TfrmRegObjects::doubleClicked() {
    // Read again first, so that the action uses the row under the double click and not an earlier
    // key.
    focusedRowChanged();
    if (m_registerMode)
        EditFocused();
    else
        ChooseFocused();
}

// Swallows Insert and Ctrl+Delete before the grid sees them, so these keys cannot add or delete a
// row in the result list. Other keys and events go on to the base class.
bool TfrmRegObjects::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgObjects && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert ||
            (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)))
            return true;
    }
    return TSimpleForm::eventFilter(watched, event);
}

} // namespace vendaria
