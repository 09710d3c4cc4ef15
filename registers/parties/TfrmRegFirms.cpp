/*
 * Searches, adds, edits and picks the parties of the FIRMS table, where firms and citizens share
 * one row layout and F_ONLYPER tells them apart. Search fills dxDealers for the grid on the first
 * tab; LoadParty, NewParty and PrepareFromText fill the second. m_key is the party being edited (0
 * for a new one), m_managerKey its manager, and m_rememberedNumber the number as last loaded or
 * saved. Save runs validate, findSimilar, confirmDoubtfulNumbers and write in that order, and the
 * first that objects stops it. m_resultKey is the key the window ends with, set by SaveAndClose or
 * ChooseFocused.
 */
#include "registers/parties/TfrmRegFirms.h"

#include "controls/BetterNavigator.h"
#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/EnterAction.h"
#include "controls/IdentifierEdits.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/TextFieldGuard.h"
#include "data/SimpleManager.h"
#include "foundation/Identifiers.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/PartyWindows.h"
#include "registers/parties/PersonInfo.h"
#include "search/CriteriaWidgets.h"
#include "search/export/TfrmSaveRep.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"
#include "shell/windows/Windows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// These two numbers serve twice: they are the rights checked before adding and editing, and the
// action codes that write puts in the log and openHistory asks for. A change to one of them would
// separate new log entries from the stored ones.
constexpr int kRightAdd = 1101;
constexpr int kRightEdit = 1102;
constexpr int kAnyLevel = 9;

QString trimmedText(const QLineEdit* edit) {
    return ToQString(TrimSet(ToUtf8(edit->text()), kBlankChars));
}
// The form used for comparing and for deciding whether a field is filled in: a text that ClearStr
// reduces to nothing counts as empty. Values to be stored go through textValue instead, which
// trims the ends and leaves the inside alone.
std::string clear(const QString& text) {
    return ClearStr(TrimSet(ToUtf8(text), kBlankChars));
}

// The user's right for an action; a refusal is shown.
bool allowed(int action) {
    // An exception from CheckRight becomes a warning and a false result, so callers can simply
    // return. A plain false from CheckRight is passed on without a message.
    try {
        return CheckRight(kAnyLevel, action);
    } catch (const std::exception& e) {
        Prompt().Warning(ToQString(e.what()));
    }
    return false;
}

// The length limit also cuts text set by code, not just typing. A limit shorter than a stored
// value would therefore shorten that value when the party is loaded, and the next save would write
// the shortened text back.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// Each item carries its code list key, so Idx() and SetIdx() of the combo work directly with the
// values kept in F_CITY and F_OBL_ID.
void fillCombo(TComboBoxNew* combo, const char* list) {
    combo->ClearItems();
    for (const auto& [text, key] : Nomens().FillStrings(list))
        combo->AddItem(key, ToQString(text));
}

// Turns a combo into the key to store. A chosen item gives its own key, key 0 included; a blank
// text gives -1; any other typed text is added to the code list under the given history group and
// the new key comes back. Because it can write to the database, it is called inside the
// transaction of write.
int comboKey(TComboBoxNew* combo, const char* list, int group) {
    if (combo->Idx() >= 0)
        return combo->Idx();
    const std::string text = TrimSet(ToUtf8(combo->Text()), kBlankChars);
    if (ClearStr(text).empty())
        return -1;
    return Nomens().Nomen(list).AddValueLogged(text, group);
}

Value textValue(const QString& text) {
    return Value(TrimSet(ToUtf8(text), kBlankChars));
}

} // namespace

TfrmRegFirms::TfrmRegFirms(QWidget* parent, bool registerMode, bool hideSearchTab, bool personsOnly, int key,
                           const QString& caption)
    : TSimpleForm(parent), m_registerMode(registerMode), m_personsOnly(personsOnly) {
    setWindowTitle(QStringLiteral("Фирми и граждани"));
    m_personInfo = std::make_unique<TPersonInfo>();
    pcMain = new QTabWidget(this);
    tsRegister = new QWidget;
    tsDealer = new QWidget;
    pcMain->addTab(tsRegister, QStringLiteral("Търсене"));
    pcMain->addTab(tsDealer, QStringLiteral("Добавяне"));
    buildSearchTab();
    buildDealerTab();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);

    // The caption comes before the citizens-only step because that step looks at the final title.
    // The default title becomes "Фирми и граждани - Хора", while a caption that already contains
    // "Хора" stays as it was given.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (registerMode) {
        btnSrchCancel->hide();
        btnDealerCancel->hide();
    }
    if (personsOnly) {
        rbPerson->setChecked(true);
        rbFirm->setEnabled(false);
        if (!windowTitle().contains(QStringLiteral("Хора")))
            setWindowTitle(windowTitle() + QStringLiteral(" - Хора"));
    }
    // An explicit call is needed for firms: rbFirm was checked before its signal was connected, so
    // no toggled signal has yet set the labels and hidden the identity card group.
    SetFirm(!personsOnly);
    fillCodeListCombos(true);
    ClearCriteria(gbSearch, false);
    // The key the window was opened with is the result from the start, and it stays so until the
    // user saves and closes or chooses a row.
    m_resultKey = key;
    // With a key the window opens straight on that party. Without one the second tab stays hidden
    // until showDealerTab reveals it, so an unprepared form is not offered for input.
    if (key > 0) {
        LoadParty(key);
    } else {
        pcMain->setTabVisible(1, false);
        pcMain->setCurrentIndex(0);
    }
    if (hideSearchTab)
        pcMain->setTabVisible(0, false);
    resize(820, 620);
    CentreOnScreen();
}

TfrmRegFirms::~TfrmRegFirms() {
    // dxDealers is a member and is destroyed before the QWidget base deletes the child grid.
    // Detaching it here keeps the grid from holding a pointer to a data set that no longer exists.
    dbgDealers->SetDataSet(nullptr);
}

void TfrmRegFirms::buildSearchTab() {
    gbSearch = new QGroupBox(QStringLiteral("Критерии за търсене"), tsRegister);
    edSrchDealer = lineEdit(gbSearch, "edSrchDealer", 50);
    nbSrchDealer = new TNewB(gbSearch);
    cbSrchCity = new TComboBoxNew(gbSearch);
    cbSrchCity->setObjectName(QStringLiteral("cbSrchCity"));
    edSrchAddress = lineEdit(gbSearch, "edSrchAddress", 240);
    nbSrchAddress = new TNewB(gbSearch);
    edSrchBulstat = lineEdit(gbSearch, "edSrchBulstat", 15);
    nbSrchBulstat = new TNewB(gbSearch);
    // One search field takes both kinds of number. The text is tried as a firm's number first, and
    // as an ЕГН when that check does not accept it.
    connect(edSrchBulstat, &QLineEdit::textChanged, this, [this] {
        if (!CheckEIKEdit(edSrchBulstat))
            CheckEGNEdit(edSrchBulstat);
    });
    auto* find = new QPushButton(QStringLiteral("Търси"), gbSearch);
    new TEnterAction(gbSearch, [this] { Search(); });
    auto* clearButton = new QPushButton(QStringLiteral("Изчистване"), gbSearch);
    auto* criteria = new QGridLayout(gbSearch);
    criteria->addWidget(new QLabel(QStringLiteral("Име")), 0, 0);
    criteria->addWidget(edSrchDealer, 0, 1);
    criteria->addWidget(nbSrchDealer, 0, 2);
    criteria->addWidget(new QLabel(QStringLiteral("Нас. място")), 0, 3);
    criteria->addWidget(cbSrchCity, 0, 4);
    criteria->addWidget(new QLabel(QStringLiteral("Адрес")), 1, 0);
    criteria->addWidget(edSrchAddress, 1, 1);
    criteria->addWidget(nbSrchAddress, 1, 2);
    criteria->addWidget(new QLabel(QStringLiteral("Булстат/ЕГН")), 1, 3);
    criteria->addWidget(edSrchBulstat, 1, 4);
    criteria->addWidget(nbSrchBulstat, 1, 5);
    criteria->addWidget(find, 0, 6);
    criteria->addWidget(clearButton, 1, 6);

    dbgDealers = new TDBHintGrid(tsRegister);
    dbgDealers->setObjectName(QStringLiteral("dbgDealers"));
    dbgDealers->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDealers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    navigator = new TBetterNavigator(tsRegister);
    navigator->SetGrid(dbgDealers);
    // The navigator takes a bit mask with one bit per button. Just the four movement buttons are
    // enabled, as the records are changed on the second tab and not in the grid.
    navigator->SetEnableButtons((1u << TBetterNavigator::nbFirst) | (1u << TBetterNavigator::nbPrior) |
                                (1u << TBetterNavigator::nbNext) | (1u << TBetterNavigator::nbLast));
    auto* add = new QPushButton(QStringLiteral("Добавяне"), tsRegister);
    auto* edit = new QPushButton(QStringLiteral("Редактиране"), tsRegister);
    bbOffice = new QPushButton(QStringLiteral("MS Office"), tsRegister);
    bbOffice->setObjectName(QStringLiteral("bbOffice"));
    auto* ok = new QPushButton(QStringLiteral("OK"), tsRegister);
    btnSrchCancel = new QPushButton(QStringLiteral("Отказ"), tsRegister);
    // Auto-default buttons would take the Enter key in a dialog, while here Enter in the criteria
    // belongs to the TEnterAction that starts the search.
    for (QPushButton* b : {find, clearButton, add, edit, ok, btnSrchCancel, bbOffice})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addWidget(bbOffice);
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(ok);
    buttons->addWidget(btnSrchCancel);
    auto* layout = new QVBoxLayout(tsRegister);
    layout->addWidget(gbSearch);
    layout->addWidget(dbgDealers, 1);
    layout->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, &TfrmRegFirms::Search);
    // Before the first search dxDealers has no fields, and a search may find nothing; in both
    // cases the export is not opened.
    connect(bbOffice, &QPushButton::clicked, this, [this] {
        if (dxDealers.FieldCount() > 0 && dxDealers.RecordCount() > 0)
            ExportDBGrid(*dbgDealers, this);
    });
    connect(clearButton, &QPushButton::clicked, this, &TfrmRegFirms::ClearSearch);
    connect(add, &QPushButton::clicked, this, &TfrmRegFirms::NewParty);
    connect(edit, &QPushButton::clicked, this, &TfrmRegFirms::EditFocused);
    connect(ok, &QPushButton::clicked, this, &TfrmRegFirms::ChooseFocused);
    connect(btnSrchCancel, &QPushButton::clicked, this, &TfrmRegFirms::reject);
    // When the window serves as the register a double click opens the party for editing; when it
    // was opened to pick a party the same click chooses the row and closes the window.
    connect(dbgDealers, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_registerMode)
            EditFocused();
        else
            ChooseFocused();
    });
}

void TfrmRegFirms::buildDealerTab() {
    gbDealer = new QGroupBox(tsDealer);
    rbFirm = new QRadioButton(QStringLiteral("Фирма"), gbDealer);
    rbPerson = new QRadioButton(QStringLiteral("Гражданин"), gbDealer);
    rbFirm->setChecked(true);
    edDealerName = lineEdit(gbDealer, "edDealerName", 50);
    lblBulstat = new QLabel(QStringLiteral("Булстат"), gbDealer);
    edDealerBulstat = lineEdit(gbDealer, "edDealerBulstat", 15);
    lblDN = new QLabel(QStringLiteral("Дан. номер"), gbDealer);
    edDealerDN = lineEdit(gbDealer, "edDealerDN", 10);
    edDealerAddress = lineEdit(gbDealer, "edDealerAddress", 240);
    edDealerPhone = lineEdit(gbDealer, "edDealerPhone", 20);
    cbDealerCity = new TComboBoxNew(gbDealer);
    cbDealerCity->setObjectName(QStringLiteral("cbDealerCity"));
    // A place that is not in the list may be typed here. It has no key until the save, when
    // comboKey adds it to CITY_KL; the region below works the same way with OBL_KL.
    cbDealerCity->SetAllowNewValues(true);
    cbDealerRegion = new TComboBoxNew(gbDealer);
    cbDealerRegion->setObjectName(QStringLiteral("cbDealerRegion"));
    cbDealerRegion->SetAllowNewValues(true);
    edDealerFax = lineEdit(gbDealer, "edDealerFax", 20);
    edDealerEmail = lineEdit(gbDealer, "edDealerEmail", 20);
    btnLBD = new QPushButton(QStringLiteral("..."), gbDealer);
    btnLBD->setAutoDefault(false);
    btnLBD->setToolTip(QStringLiteral("Справка в регистъра на населението"));
    auto* main = new QGridLayout(gbDealer);
    main->addWidget(rbFirm, 0, 0);
    main->addWidget(rbPerson, 0, 1);
    main->addWidget(new QLabel(QStringLiteral("Име")), 1, 0);
    main->addWidget(edDealerName, 1, 1, 1, 3);
    main->addWidget(lblBulstat, 2, 0);
    main->addWidget(edDealerBulstat, 2, 1);
    main->addWidget(btnLBD, 2, 2);
    main->addWidget(lblDN, 3, 0);
    main->addWidget(edDealerDN, 3, 1);
    main->addWidget(new QLabel(QStringLiteral("Адрес")), 4, 0);
    main->addWidget(edDealerAddress, 4, 1, 1, 3);
    main->addWidget(new QLabel(QStringLiteral("Телефон")), 5, 0);
    main->addWidget(edDealerPhone, 5, 1);
    main->addWidget(new QLabel(QStringLiteral("Нас. място")), 6, 0);
    main->addWidget(cbDealerCity, 6, 1);
    main->addWidget(new QLabel(QStringLiteral("Област")), 6, 2);
    main->addWidget(cbDealerRegion, 6, 3);
    main->addWidget(new QLabel(QStringLiteral("Факс")), 7, 0);
    main->addWidget(edDealerFax, 7, 1);
    main->addWidget(new QLabel(QStringLiteral("Ел. поща")), 7, 2);
    main->addWidget(edDealerEmail, 7, 3);

    gbMol = new QGroupBox(QStringLiteral("МОЛ"), tsDealer);
    edMolName = lineEdit(gbMol, "edMolName", 100);
    edMolEGN = lineEdit(gbMol, "edMolEGN", 15);
    edMolPhone = lineEdit(gbMol, "edMolPhone", 15);
    connect(edMolEGN, &QLineEdit::textChanged, this, [this] { CheckEGNEdit(edMolEGN); });
    auto* molChoose = new QPushButton(QStringLiteral("Избор от регистъра"), gbMol);
    auto* molRemove = new QPushButton(QStringLiteral("Премахва избора"), gbMol);
    auto* mol = new QGridLayout(gbMol);
    mol->addWidget(new QLabel(QStringLiteral("Име")), 0, 0);
    mol->addWidget(edMolName, 0, 1, 1, 3);
    mol->addWidget(new QLabel(QStringLiteral("ЕГН")), 1, 0);
    mol->addWidget(edMolEGN, 1, 1);
    mol->addWidget(new QLabel(QStringLiteral("Тел.")), 1, 2);
    mol->addWidget(edMolPhone, 1, 3);
    mol->addWidget(molChoose, 2, 1);
    mol->addWidget(molRemove, 2, 3);

    gbFirmInfo = new QGroupBox(QStringLiteral("Допълнителна информация"), tsDealer);
    edResh = lineEdit(gbFirmInfo, "edResh", 50);
    edCourt = lineEdit(gbFirmInfo, "edCourt", 30);
    edDelo = lineEdit(gbFirmInfo, "edDelo", 100);
    dtpDelo = new TSLDateTimePicker(gbFirmInfo);
    edRegister = lineEdit(gbFirmInfo, "edRegister", 50);
    edTom = lineEdit(gbFirmInfo, "edTom", 50);
    edPartida = lineEdit(gbFirmInfo, "edPartida", 50);
    auto* info = new QGridLayout(gbFirmInfo);
    info->addWidget(new QLabel(QStringLiteral("Решение №")), 0, 0);
    info->addWidget(edResh, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Съд")), 0, 2);
    info->addWidget(edCourt, 0, 3);
    info->addWidget(new QLabel(QStringLiteral("Дело")), 1, 0);
    info->addWidget(edDelo, 1, 1);
    info->addWidget(dtpDelo, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("Регистър")), 2, 0);
    info->addWidget(edRegister, 2, 1);
    info->addWidget(new QLabel(QStringLiteral("Том")), 2, 2);
    info->addWidget(edTom, 2, 3);
    info->addWidget(new QLabel(QStringLiteral("Партида")), 3, 0);
    info->addWidget(edPartida, 3, 1);

    gbCard = new QGroupBox(QStringLiteral("Паспортни данни"), tsDealer);
    // The card fields share columns with the firm fields: the number goes to F_DN like the tax
    // number, the issuer to F_COURT like the court. The limits of each pair, 10 and 30, are equal
    // and should be changed together.
    edCardNumber = lineEdit(gbCard, "edCardNumber", 10);
    // As wide as the court field: the population register's "РДВР ..., РПУ ..." must fit.
    edCardIssued = lineEdit(gbCard, "edCardIssued", 30);
    dtpCard = new TSLDateTimePicker(gbCard);
    auto* card = new QGridLayout(gbCard);
    card->addWidget(new QLabel(QStringLiteral("Лична карта")), 0, 0);
    card->addWidget(edCardNumber, 0, 1);
    card->addWidget(new QLabel(QStringLiteral("Издадена от")), 1, 0);
    card->addWidget(edCardIssued, 1, 1);
    card->addWidget(new QLabel(QStringLiteral("Дата")), 2, 0);
    card->addWidget(dtpCard, 2, 1);

    auto* gbComment = new QGroupBox(QStringLiteral("Коментар"), tsDealer);
    mmComment = new QPlainTextEdit(gbComment);
    SetTextLimit(mmComment, 240);
    (new QVBoxLayout(gbComment))->addWidget(mmComment);

    auto* btnNew = new QPushButton(QStringLiteral("Нов"), tsDealer);
    auto* btnSave = new QPushButton(QStringLiteral("Запис"), tsDealer);
    btnDealerCancel = new QPushButton(QStringLiteral("Отказ"), tsDealer);
    auto* btnOK = new QPushButton(QStringLiteral("ОК"), tsDealer);
    auto* menu = new QMenu(btnOK);
    menu->addAction(QStringLiteral("История"), this, &TfrmRegFirms::openHistory);
    // The history is reached with a right click on the ОК button. The signal reports the point
    // relative to the button, hence the mapping to screen coordinates before the menu pops up.
    btnOK->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnOK, &QWidget::customContextMenuRequested, this,
            [btnOK, menu](const QPoint& at) { menu->popup(btnOK->mapToGlobal(at)); });
    for (QPushButton* b : {btnNew, btnSave, btnDealerCancel, btnOK, molChoose, molRemove})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNew);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDealerCancel);
    buttons->addWidget(btnOK);

    auto* layout = new QVBoxLayout(tsDealer);
    layout->addWidget(gbDealer);
    layout->addWidget(gbMol);
    layout->addWidget(gbFirmInfo);
    layout->addWidget(gbCard);
    layout->addWidget(gbComment);
    layout->addLayout(buttons);

    // The two radio buttons exclude each other, so the signal of rbFirm reports a change in either
    // direction and rbPerson needs no connection.
    connect(rbFirm, &QRadioButton::toggled, this, [this](bool on) { SetFirm(on); });
    // The two signals differ in cost and reach. textChanged comes with every change, also one made
    // by setText, and just recolours the field. editingFinished comes when the user leaves the
    // field or presses Enter, so the database query in NumberLeft does not run for each typed
    // digit.
    connect(edDealerBulstat, &QLineEdit::textChanged, this, &TfrmRegFirms::recolourNumber);
    connect(edDealerBulstat, &QLineEdit::editingFinished, this, &TfrmRegFirms::NumberLeft);
    connect(btnLBD, &QPushButton::clicked, this, [this] { LookUpPerson(false); });
    connect(molChoose, &QPushButton::clicked, this, &TfrmRegFirms::ChooseManager);
    connect(molRemove, &QPushButton::clicked, this, &TfrmRegFirms::RemoveManager);
    connect(btnNew, &QPushButton::clicked, this, &TfrmRegFirms::NewParty);
    // "Запис" keeps the window open and therefore confirms the save with a message, whereas "ОК"
    // shows success by closing.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Save())
            Prompt().Information(QStringLiteral("Данните бяха записани."));
    });
    connect(btnDealerCancel, &QPushButton::clicked, this, &TfrmRegFirms::reject);
    connect(btnOK, &QPushButton::clicked, this, &TfrmRegFirms::SaveAndClose);
}

bool TfrmRegFirms::IsFirm() const {
    return rbFirm->isChecked();
}

// Switches the second tab between firm and citizen. It can be called by code or by the toggled
// signal, and calling it again with the same kind is harmless, as it merely repeats the labels and
// visibility. In a citizens-only window every request ends as a citizen.
void TfrmRegFirms::SetFirm(bool firm) {
    if (m_personsOnly)
        firm = false;
    // Both calls are needed. Qt does not let the checked button of an exclusive pair be unchecked
    // directly, so for a citizen the change is made by checking rbPerson. That fires toggled and
    // enters SetFirm once more, but by then the state already equals the argument and the nested
    // call goes past this block.
    if (rbFirm->isChecked() != firm) {
        rbFirm->setChecked(firm);
        rbPerson->setChecked(!firm);
    }
    lblBulstat->setText(firm ? QStringLiteral("Булстат") : QStringLiteral("ЕГН"));
    lblDN->setVisible(firm);
    edDealerDN->setVisible(firm);
    gbMol->setVisible(firm);
    gbFirmInfo->setVisible(firm);
    gbCard->setVisible(!firm);
    // The same digits are judged by another rule after the switch, so the colour has to be worked
    // out again although the text has not changed.
    recolourNumber();
}

void TfrmRegFirms::recolourNumber() {
    if (IsFirm())
        CheckEIKEdit(edDealerBulstat);
    else
        CheckEGNEdit(edDealerBulstat);
}

// Refilling a combo drops its items, so callers that merely prepare the second tab pass false and
// leave the city chosen in the search criteria alone. The lists are refreshed first when
// AnyChanged reports a change, otherwise the combos would be filled from outdated values.
void TfrmRegFirms::fillCodeListCombos(bool searchToo) {
    if (Nomens().AnyChanged()) {
        Nomens().Refresh("CITY_KL");
        Nomens().Refresh("OBL_KL");
    }
    fillCombo(cbDealerCity, "CITY_KL");
    fillCombo(cbDealerRegion, "OBL_KL");
    if (searchToo)
        fillCombo(cbSrchCity, "CITY_KL");
}

void TfrmRegFirms::showDealerTab(const QString& caption) {
    pcMain->setTabVisible(1, true);
    pcMain->setTabText(1, caption);
    pcMain->setCurrentIndex(1);
}

// Empties the second tab for a new party. The right is asked for before anything is cleared, so a
// refusal leaves the party on the form as it was.
bool TfrmRegFirms::NewParty() {
    if (!allowed(kRightAdd))
        return false;
    ClearCriteria(tsDealer, false);
    // These three go together: key 0 makes write insert a row, manager 0 means no manager is
    // linked yet, and an empty remembered number means there is no earlier number for the log.
    m_key = 0;
    m_managerKey = 0;
    m_rememberedNumber.clear();
    const QDate today = QDate::currentDate();
    // The case date may run to the last day of next year, counted from the day the form is
    // prepared. The limit is set before the date itself.
    dtpDelo->SetMaxDate(QDate(today.year() + 1, 12, 31));
    dtpDelo->SetDate(today);
    dtpCard->SetDate(today);
    fillCodeListCombos(false);
    // The combos must be filled before the default city is selected, since the setting holds a key
    // of the list. A setting of 0 or less means there is no default.
    if (UserSetting().DefaultValues > 0)
        cbDealerCity->SetIdx(UserSetting().DefaultValues);
    // The kind last shown is kept, so someone entering several citizens in a row does not have to
    // switch each time.
    SetFirm(!m_personsOnly && rbFirm->isChecked());
    showDealerTab(QStringLiteral("Добавяне"));
    setFocusToSecondTab(false);
    return true;
}

void TfrmRegFirms::PrepareFromText(const QString& text) {
    // The add tab without asking for the add right: the save asks for it.
    ClearCriteria(tsDealer, false);
    m_key = 0;
    m_managerKey = 0;
    m_rememberedNumber.clear();
    dtpDelo->SetDate(QDate::currentDate());
    dtpCard->SetDate(QDate::currentDate());
    fillCodeListCombos(false);
    if (UserSetting().DefaultValues > 0)
        cbDealerCity->SetIdx(UserSetting().DefaultValues);
    SetFirm(!m_personsOnly);
    showDealerTab(QStringLiteral("Добавяне"));
    // A text of digits alone goes to the number field, anything else, including an empty text, to
    // the name. Thus "Алфа 2000" becomes a name, and a digit text that passes the ЕГН check also
    // switches the form to a citizen.
    const std::string typed = TrimSet(ToUtf8(text), kBlankChars);
    const bool digits = !typed.empty() && IsDigitsOnly(typed);
    if (digits) {
        edDealerBulstat->setText(ToQString(typed));
        if (IsValidEGN(typed)) {
            // The kind is set before the look-up because LookUpPerson returns early when the
            // register does not find the number, and the form must show a citizen in that case
            // too.
            SetFirm(false);
            if (m_personInfo->Available())
                LookUpPerson(true);
        }
    } else {
        edDealerName->setText(ToQString(typed));
    }
    setFocusToSecondTab(digits);
}

// The cursor goes behind the text already there, so that typing continues a number or name brought
// in by PrepareFromText.
void TfrmRegFirms::setFocusToSecondTab(bool numberFirst) {
    QLineEdit* edit = numberFirst ? edDealerBulstat : edDealerName;
    edit->setFocus();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

// Builds one select from the filled criteria, loads its rows into dxDealers and shows them. User
// input reaches the statement as parameters and not as part of its text.
void TfrmRegFirms::Search() {
    const int dialect = RequireSharedManager().Database().Dialect();
    // The citizens-only query brings its own where clause and has no MANAGER column. Both
    // differences matter further down: for joining the conditions and for choosing the grid
    // columns.
    std::string sql =
        m_personsOnly
            ? "select dealer.*, city.CK_TEXT as DEALER_CITY from FIRMS dealer "
              "left join CITY_KL city on city.CK_ID = dealer.F_CITY where (dealer.F_ONLYPER = \"T\")"
            : "select dealer.*, city.CK_TEXT as DEALER_CITY, manager.F_NAME as MANAGER from FIRMS dealer "
              "left join CITY_KL city on city.CK_ID = dealer.F_CITY "
              "left join FIRMS manager on manager.F_ID = dealer.F_MANAGERID";
    // Every condition is a piece of text that begins with "and", together with the values it
    // needs. The two are collected in one object so that they stay matched up to BindTo.
    TCondition where;
    where += MakeParamCondition("dealer.F_NAME", nbSrchDealer->sc3State(), "and", false,
                                clear(edSrchDealer->text()), "DF_NAME", true, dialect);
    where += MakeParamCondition("dealer.F_BULSTAT", nbSrchBulstat->sc3State(), "and", false,
                                clear(edSrchBulstat->text()), "DF_BULSTAT", true, dialect);
    where += MakeParamCondition("dealer.F_ADDR_PLACE", nbSrchAddress->sc3State(), "and", false,
                                clear(edSrchAddress->text()), "DF_ADDR", true, dialect);
    // The city is compared by key, so a text typed in the combo without a matching item does not
    // narrow the search. Key 0 counts as a choice.
    if (cbSrchCity->Idx() >= 0) {
        where.text += " and (dealer.F_CITY = :F_CITY) ";
        where.params.emplace_back("F_CITY", Value(cbSrchCity->Idx()));
    }
    // Since the conditions begin with "and", something must stand before them. The firm query gets
    // "where (1=1)", so city 5 alone gives "where (1=1) and (dealer.F_CITY = :F_CITY) order by
    // dealer.f_name". The citizen query already has a where and gets a blank.
    sql += (sql.find("where") != std::string::npos ? " " : " where (1=1) ") + where.text +
           " order by dealer.f_name ";
    // The grid is detached while the data set is emptied and reloaded, so it cannot read rows or
    // fields that are just being replaced.
    dbgDealers->SetDataSet(nullptr);
    dxDealers.ClearFields();
    try {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        where.BindTo(q.Params());
        q.Execute(sql, true);
        dxDealers.LoadFrom(q);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    dbgDealers->SetDataSet(&dxDealers);
    TMemDataModel* model = dbgDealers->Model();
    model->ClearColumns();
    static const std::pair<const char*, const char*> columns[] = {
        {"F_NAME", "Търговец"}, {"F_BULSTAT", "Булстат"},   {"F_ADDR_PLACE", "Адрес"},
        {"F_RSDELO", "Дело №"}, {"F_RSDDATA", "Дело дата"}, {"F_RESH", "Решение"},
        {"F_COURT", "Съд"},     {"MANAGER", "МОЛ"},         {"F_COMMENT", "Коментар"},
        {"F_DN", "Дан. номер"}};
    // Columns whose field is not in the result are left out, as happens with MANAGER in the
    // citizens-only query.
    for (const auto& [field, title] : columns)
        if (dxDealers.FieldIndex(field) >= 0)
            model->AddColumn(field, QString::fromUtf8(title));
    model->Reload();
    // The first row is made current so that editing and choosing work at once, without a click in
    // the grid.
    if (dxDealers.RecordCount() > 0)
        dbgDealers->SetCurrentRecord(0, 0);
}

// Prepares an empty party first, then clears the criteria and the results. When NewParty is
// refused, the criteria and the grid stay untouched.
void TfrmRegFirms::ClearSearch() {
    if (!NewParty())
        return;
    ClearCriteria(gbSearch, false);
    dbgDealers->SetDataSet(nullptr);
    dxDealers.ClearFields();
    fillCodeListCombos(true);
}

bool TfrmRegFirms::EditFocused() {
    const int position = dbgDealers->CurrentRecord();
    // The field count is tested first: before any search, or after ClearSearch, there is no F_ID
    // field to read.
    if (dxDealers.FieldCount() == 0 || position < 0 || position >= dxDealers.RecordCount())
        return false;
    // The position in the grid is not necessarily the row in dxDealers, so it is translated by
    // ViewRow. Reading the row directly could open another party than the one the user sees
    // selected.
    const int key = static_cast<int>(
        dxDealers.GetValue(dxDealers.ViewRow(position), dxDealers.FieldIndex("F_ID")).asInt());
    if (key <= 0)
        return false;
    LoadParty(key);
    return true;
}

// Reads one party and shows it on the second tab for editing. It asks for no right, because
// validate checks the edit right before a save. Besides the opening key and the grid, findSimilar
// uses it to replace a half-entered new party with a stored one.
void TfrmRegFirms::LoadParty(int key) {
    // The lists come first, as SetIdx below selects by key and needs the items to be there.
    fillCodeListCombos(false);
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("F_ID").SetAsInteger(key);
    q.Execute("select dealer.*, city.CK_TEXT as DEALER_CITY, manager.F_NAME as MANAGER from FIRMS dealer "
              "left join CITY_KL city on city.CK_ID = dealer.F_CITY "
              "left join FIRMS manager on manager.F_ID = dealer.F_MANAGERID where (dealer.F_ID = :F_ID)",
              true);
    // A key with no row leaves the form and m_key as they were, because the clearing starts after
    // this test.
    if (q.Eof())
        return;
    auto textOf = [&q](const char* column) {
        return ToQString(TrimSet(q.FieldByName(column).AsString(), kBlankChars));
    };
    // A date picker has to show some day, so an empty column appears as today. For a firm without
    // any court registration data write does not store that day but leaves the column empty.
    auto dateOf = [&q](const char* column) {
        return q.FieldByName(column).IsNull() ? QDate::currentDate()
                                              : ToQDate(q.FieldByName(column).AsDate());
    };
    ClearCriteria(tsDealer, false);
    m_key = key;
    edDealerName->setText(textOf("F_NAME"));
    edDealerAddress->setText(textOf("F_ADDR_PLACE"));
    cbDealerCity->SetIdx(static_cast<int>(q.FieldByName("F_CITY").AsInteger()));
    cbDealerRegion->SetIdx(static_cast<int>(q.FieldByName("F_OBL_ID").AsInteger()));
    // The number as stored is kept apart from the edit field, so that the log entry of the next
    // save can show the old number beside the new one.
    m_rememberedNumber = textOf("F_BULSTAT");
    edDealerBulstat->setText(m_rememberedNumber);
    edDealerPhone->setText(textOf("F_TEL"));
    edDealerEmail->setText(textOf("F_EMAIL"));
    edDealerFax->setText(textOf("F_FAX"));
    // Exactly "F" means a firm; any other content, an empty one included, is treated as a citizen.
    // The kind decides below how the shared columns F_DN, F_COURT and F_RSDDATA are read.
    const bool firm = q.FieldByName("F_ONLYPER").AsString() == "F";
    SetFirm(firm);
    m_managerKey = 0;
    if (firm) {
        edResh->setText(textOf("F_RESH"));
        edCourt->setText(textOf("F_COURT"));
        edDelo->setText(textOf("F_RSDELO"));
        dtpDelo->SetDate(dateOf("F_RSDDATA"));
        edRegister->setText(textOf("F_RSREG"));
        edTom->setText(textOf("F_RSTOM"));
        edPartida->setText(textOf("F_PARTIDA"));
        edDealerDN->setText(textOf("F_DN"));
        // The manager is a row of FIRMS too and is read through its key. The key taken over is the
        // one GetDealer returns, and write later hands it to SavePerson.
        const TDealerInfo mol =
            TCommonDB::GetDealer(static_cast<int>(q.FieldByName("F_MANAGERID").AsInteger()));
        m_managerKey = mol.key;
        edMolName->setText(ToQString(mol.name));
        edMolEGN->setText(ToQString(mol.number));
        edMolPhone->setText(ToQString(mol.phone));
    } else {
        edCardNumber->setText(textOf("F_DN"));
        edCardIssued->setText(textOf("F_COURT"));
        dtpCard->SetDate(dateOf("F_RSDDATA"));
    }
    mmComment->setPlainText(textOf("F_COMMENT"));
    recolourNumber();
    showDealerTab(QStringLiteral("Редактиране"));
    setFocusToSecondTab(false);
}

// Holds the checks the user cannot confirm away: the right, a required number, the name and the
// card date. It changes nothing, and it stops at the first problem so that the user gets one
// message at a time.
bool TfrmRegFirms::validate() {
    if (!allowed(m_key > 0 ? kRightEdit : kRightAdd))
        return false;
    const bool firm = IsFirm();
    const std::string number = TrimSet(ToUtf8(edDealerBulstat->text()), kBlankChars);
    // A missing number stops the save only where the settings require one. Whether a number that
    // is present is valid is left to confirmDoubtfulNumbers.
    if (UserSetting().EIKRequired) {
        if (ClearStr(number).empty()) {
            Prompt().FieldWarning(edDealerBulstat, firm ? QStringLiteral("Въведете булстат!")
                                                        : QStringLiteral("Въведете ЕГН!"));
            return false;
        }
    }
    if (clear(edDealerName->text()).empty()) {
        Prompt().FieldWarning(edDealerName, QStringLiteral("Въведете име!"));
        return false;
    }
    // An identity card cannot have been issued in the future.
    if (!firm && dtpCard->Date() > QDate::currentDate()) {
        Prompt().FieldWarning(dtpCard, QStringLiteral("Датата на издаване на личната карта е в бъдещето!"));
        return false;
    }
    return true;
}

// A number with a wrong check digit, or one another party has, is a warning, not a refusal:
// old records with such numbers must stay correctable. The clerk confirms, and the log entry
// of the save says what was confirmed. False when the clerk does not confirm.
bool TfrmRegFirms::confirmDoubtfulNumbers() {
    // Cleared on each save, otherwise a confirmation given earlier would turn up in the log entry
    // of a later save that raised no doubt.
    m_confirmedDoubts.clear();
    const bool firm = IsFirm();
    const std::string number = TrimSet(ToUtf8(edDealerBulstat->text()), kBlankChars);
    QStringList doubts;
    QWidget* field = edDealerBulstat;
    // The check digit is questioned only when the settings require numbers. The search for a
    // duplicate below does not depend on that setting.
    if (UserSetting().EIKRequired && !ClearStr(number).empty() &&
        (firm ? !IsValidEIK(number) : !IsValidEGN(number)))
        doubts << (firm ? QStringLiteral("Невалиден булстат!") : QStringLiteral("Невалидно ЕГН!"));
    if (hasDuplicateNumber())
        doubts << QStringLiteral("Вече има Фирм/Гражданин с този булстат/ЕГН!!!");
    // The manager's ЕГН is looked at only when the firm's own number raised no doubt. The focus
    // after a "no" can then go to the one field the question was about.
    if (doubts.isEmpty() && UserSetting().EIKRequired && firm && !clear(edMolEGN->text()).empty() &&
        !IsValidEGN(ToUtf8(edMolEGN->text()))) {
        doubts << QStringLiteral("Невалидно ЕГН на МОЛ!");
        field = edMolEGN;
    }
    if (doubts.isEmpty())
        return true;
    if (Prompt().Message(doubts.join(QLatin1Char('\n')) +
                             QStringLiteral("\nДа бъде ли записан въпреки това?"),
                         mtConfirmation, mbYesNo) != mrYes) {
        field->setFocus();
        return false;
    }
    // The question puts each doubt on its own line, while the log entry is a single line, hence
    // the second join with blanks.
    m_confirmedDoubts = doubts.join(QLatin1Char(' '));
    return true;
}

// A new party whose number starts like stored ones: the user may take one of them instead.
// True when one was chosen (and loaded): the save stops.
bool TfrmRegFirms::findSimilar() {
    const std::string number = clear(edDealerBulstat->text());
    // Only a new party that has a number is compared. For a stored one the user has already
    // decided which record it is.
    if (m_key > 0 || number.empty() || number == clear(m_rememberedNumber))
        return false;
    // The match is by beginning: a typed 1234 also offers a stored 123456789. A result of 0 or
    // less means nothing was taken from the list, and the save goes on with the new party.
    const int chosen = PickFromList(this, QStringLiteral("Подобни търговци"),
                                    "select f_id,f_name,f_bulstat,f_addr_place,F_MANAGERid from firms where "
                                    "AClearStr(f_bulstat) starting :P",
                                    {{"P", Value(number)}},
                                    {QStringLiteral("Име"), QStringLiteral("Булстат"),
                                     QStringLiteral("Адрес"), QStringLiteral("Управител")},
                                    QStringLiteral("Избор"), QStringLiteral("Като нов"));
    if (chosen <= 0)
        return false;
    // Loading replaces everything typed so far and sets m_key. The save must not simply continue,
    // since the user has not yet seen the stored data, so true is returned and Save stops.
    LoadParty(chosen);
    return true;
}

// Another party with the same valid number is the same party: refused at the number field.
bool TfrmRegFirms::hasDuplicateNumber() const {
    const std::string number = TrimSet(ToUtf8(edDealerBulstat->text()), kBlankChars);
    // The number may be valid as either kind, whatever the form is set to. Numbers that are
    // invalid both ways are not compared here.
    if (ClearStr(number).empty() || !(IsValidEIK(number) || IsValidEGN(number)))
        return false;
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    // Both sides are compared in cleared form, so differences that ClearStr removes do not hide a
    // duplicate. The key condition keeps a stored party from matching itself; a new one has key 0.
    q.ParamByName("F_BULSTAT").SetAsString(ClearStr(number));
    q.ParamByName("F_ID").SetAsInteger(m_key);
    q.Execute("select count(*) from firms where (AClearStr(F_BULSTAT) = :F_BULSTAT) and (F_ID <> :F_ID)",
              true);
    return q.Fields(0).AsInteger() > 0;
}

// Stores the form in one transaction and takes over the new state afterwards. The caller must have
// run the checks, as nothing is validated here. False means the transaction failed and the form
// still has its former m_key, so the user can correct the data and save again.
bool TfrmRegFirms::write() {
    TSimpleManager& manager = RequireSharedManager();
    const bool firm = IsFirm();
    const bool isNew = m_key <= 0;
    // The key and the saved manager are kept in locals while the transaction runs. Setting m_key
    // inside it would make a failed insert look like a stored party, and the next attempt would
    // try to change a row that does not exist.
    int key = m_key;
    TSavedPerson mol;
    TSaveOutcome outcome;
    try {
        outcome = RunInTransaction(manager.Database(), [&] {
            // One group number is drawn per save and given to the code lists, the manager and the
            // firm's history, which ties together all the changes made by the same save.
            const int group =
                static_cast<int>(manager.Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
            // New places and the manager are written before the party because its row stores their
            // keys. As they share the transaction, a later error does not leave them behind alone.
            const int city = comboKey(cbDealerCity, "CITY_KL", group);
            const int region = comboKey(cbDealerRegion, "OBL_KL", group);
            if (firm)
                mol = TCommonDB::SavePerson(ToUtf8(trimmedText(edMolName)), ToUtf8(trimmedText(edMolPhone)),
                                            group, m_managerKey, false, ToUtf8(trimmedText(edMolEGN)));
            TSimpleTable& t = manager.NewTable("FIRMS");
            TSimpleRelease release(t);
            // A new party takes its key from the sequence and writes it as an ordinary column. For
            // a stored one the extra true marks F_ID as the column that finds the row to change.
            if (isNew) {
                key = static_cast<int>(t.NextSequenceValue("F_ID_GEN", 1));
                t.TableParam("F_ID").SetAsInteger(key);
            } else {
                t.TableParam("F_ID", true).SetAsInteger(key);
            }
            t.TableParam("F_NAME").SetValue(textValue(edDealerName->text()));
            // An empty combo arrives here as -1 and is stored as such. LoadParty passes the same
            // -1 to SetIdx, so the field comes back empty.
            t.TableParam("F_CITY").SetAsInteger(city);
            t.TableParam("F_OBL_ID").SetAsInteger(region);
            t.TableParam("F_ADDR_PLACE").SetValue(textValue(edDealerAddress->text()));
            t.TableParam("F_BULSTAT").SetValue(textValue(edDealerBulstat->text()));
            t.TableParam("F_TEL").SetValue(textValue(edDealerPhone->text()));
            t.TableParam("F_EMAIL").SetValue(textValue(edDealerEmail->text()));
            t.TableParam("F_FAX").SetValue(textValue(edDealerFax->text()));
            t.TableParam("F_COMMENT").SetValue(textValue(mmComment->toPlainText()));
            if (firm) {
                t.TableParam("F_RESH").SetValue(textValue(edResh->text()));
                t.TableParam("F_RSDELO").SetValue(textValue(edDelo->text()));
                t.TableParam("F_RSREG").SetValue(textValue(edRegister->text()));
                t.TableParam("F_RSTOM").SetValue(textValue(edTom->text()));
                t.TableParam("F_PARTIDA").SetValue(textValue(edPartida->text()));
                t.TableParam("F_DN").SetValue(textValue(edDealerDN->text()));
                t.TableParam("F_COURT").SetValue(textValue(edCourt->text()));
                // The case date belongs to the court registration: without one it stays empty
                // instead of taking the date the form happened to show.
                const bool registered =
                    !(edCourt->text().trimmed().isEmpty() && edDelo->text().trimmed().isEmpty() &&
                      edResh->text().trimmed().isEmpty() && edRegister->text().trimmed().isEmpty() &&
                      edTom->text().trimmed().isEmpty() && edPartida->text().trimmed().isEmpty());
                // Any one of the six registration fields is enough to keep the date. With just a
                // case number filled in, the date shown is stored; with all six blank it is
                // cleared.
                if (registered)
                    t.TableParam("F_RSDDATA").SetAsDate(FromQDate(dtpDelo->Date()));
                else
                    t.TableParam("F_RSDDATA").Clear();
                t.TableParam("F_ONLYPER").SetAsString("F");
                // Without a manager the column becomes null rather than 0, so the join on
                // F_MANAGERID finds no row.
                if (mol.key > 0)
                    t.TableParam("F_MANAGERID").SetAsInteger(mol.key);
                else
                    t.TableParam("F_MANAGERID").SetValue(Value::null(DataType::Integer));
            } else {
                // A citizen uses the firm's columns with another meaning: F_DN holds the card
                // number, F_COURT the issuer and F_RSDDATA the date of issue. F_ONLYPER set to "T"
                // is what tells a later reader which meaning applies.
                t.TableParam("F_DN").SetValue(textValue(edCardNumber->text()));
                t.TableParam("F_COURT").SetValue(textValue(edCardIssued->text()));
                t.TableParam("F_RSDDATA").SetAsDate(FromQDate(dtpCard->Date()));
                t.TableParam("F_ONLYPER").SetAsString("T");
                t.TableParam("F_MANAGERID").SetValue(Value::null(DataType::Integer));
            }
            t.Post();
            // The history gets the key and not the values, so the row has to be posted first.
            THistoryDb::SaveFirm(key, isNew ? htAdded : htChanged, group);
            // A citizen's ЕГН stays out of the log in clear.
            std::string logText = ToUtf8(trimmedText(edDealerName)) + " " +
                                  TCommonDB::LoggedNumber(ToUtf8(m_rememberedNumber), firm) + "/" +
                                  TCommonDB::LoggedNumber(ToUtf8(trimmedText(edDealerBulstat)), firm);
            if (!m_confirmedDoubts.isEmpty())
                logText += " (записан въпреки: " + ToUtf8(m_confirmedDoubts) + ")";
            // The log entry is written inside the transaction as well, so an error here fails the
            // whole save and no party is stored without its entry.
            LogActionText(key, 0, 0, logText, {}, isNew ? kRightAdd : kRightEdit);
        });
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
        return false;
    }
    // The party is saved: from here on nothing may report the save as failed.
    m_key = key;
    m_managerKey = mol.key;
    // From now on the saved number is the old one, so a second save from the open window logs the
    // change from this number and not from the one first loaded.
    m_rememberedNumber = trimmedText(edDealerBulstat);
    pcMain->setTabText(1, QStringLiteral("Редактиране"));
    // SavePerson keeps the stored name when the ЕГН already belongs to somebody recorded
    // differently. The field is set to that name so that the form shows what the register holds.
    if (mol.nameDiffers) {
        edMolName->setText(ToQString(mol.storedName));
        Prompt().Information(QStringLiteral("Гражданин с това ЕГН вече е записан с име \"%1\".\n"
                                            "Името му не е променено!!!")
                                 .arg(ToQString(mol.storedName)));
    }
    // The save may itself have added a place to the lists. An error while refilling the combos
    // joins the other messages from after the commit and is shown as a warning, because the data
    // is already stored.
    if (Nomens().AnyChanged()) {
        try {
            fillCodeListCombos(true);
        } catch (const std::exception& e) {
            outcome.afterCommitFailures.emplace_back(e.what());
        }
    }
    if (!outcome.Clean())
        Prompt().Warning(ToQString(outcome.Message()));
    return true;
}

// The order matters. Similar parties are offered before the doubts are raised, because taking one
// replaces the whole form and a question about the typed number would then be pointless. The
// writing comes last, after every question has been answered.
bool TfrmRegFirms::Save() {
    if (!validate())
        return false;
    if (findSimilar())
        return false;
    if (!confirmDoubtfulNumbers())
        return false;
    return write();
}

bool TfrmRegFirms::SaveAndClose() {
    if (!Save())
        return false;
    // The key is read after the save, since a new party receives it only in write.
    m_resultKey = m_key;
    accept();
    return true;
}

// Takes the current grid row as the result and closes the window. It needs the edit right; when
// that is missing or no row is current, the window stays open and m_resultKey keeps its value.
bool TfrmRegFirms::ChooseFocused() {
    if (!allowed(kRightEdit))
        return false;
    const int position = dbgDealers->CurrentRecord();
    if (dxDealers.FieldCount() == 0 || dxDealers.RecordCount() == 0 || position < 0)
        return false;
    m_resultKey = static_cast<int>(
        dxDealers.GetValue(dxDealers.ViewRow(position), dxDealers.FieldIndex("F_ID")).asInt());
    accept();
    return true;
}

// An early hint while the user is still filling in the form: it warns about another party with
// this number but blocks nothing, and the save asks again. Incomplete or invalid numbers are
// passed over silently.
void TfrmRegFirms::NumberLeft() {
    const std::string number = TrimSet(ToUtf8(edDealerBulstat->text()), kBlankChars);
    if (!(IsFirm() ? IsValidEIK(number) : IsValidEGN(number)))
        return;
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("F_BULSTAT").SetAsString(ClearStr(number));
    q.ParamByName("F_ID").SetAsInteger(m_key);
    q.Execute("select * from firms where (AClearStr(F_BULSTAT) like :F_BULSTAT) and (F_ID <> :F_ID)", true);
    if (!q.Eof())
        Prompt().Warning(QStringLiteral("Вече има Фирм/Гражданин с подобен булстат/ЕГН!!!\n"
                                        "Може да потърсите на страница за търсене в регистъра!!!"));
}

// Fills the form from the population register; nothing is stored until the user saves. With
// automatic set, a missing provider or a failed look-up stays silent, because the user did not ask
// for it. A number that is not found gives no message in either case and leaves the form
// unchanged.
void TfrmRegFirms::LookUpPerson(bool automatic) {
    if (!m_personInfo->Available()) {
        if (!automatic)
            Prompt().Error(QStringLiteral("НЯМА ВРЪЗКА С ЛБД!"));
        return;
    }
    TPersonInfo& p = *m_personInfo;
    try {
        if (!p.LookUp(TrimSet(ToUtf8(edDealerBulstat->text()), kBlankChars)))
            return;
    } catch (const std::exception& e) {
        if (!automatic)
            Prompt().Error(ToQString(e.what()));
        return;
    }
    SetFirm(false);
    std::string name = p.FirstName;
    // Empty parts are skipped so that no double or leading blanks appear: "А", "" and "В" give "А
    // В".
    for (const std::string* part : {&p.MiddleName, &p.LastName})
        if (!part->empty())
            name += (name.empty() ? "" : " ") + *part;
    edDealerName->setText(ToQString(name));
    // The former key is dropped before the text is set, because comboKey prefers a key to the text
    // and would otherwise store the previous city. A place without a key is added to the list at
    // the save.
    cbDealerCity->SetIdx(-1);
    cbDealerCity->SetText(ToQString(p.Current.PopulatedPlace));
    std::string address = p.Current.Street;
    // Each part has two forms, one for following other text and one for opening the address.
    // Street "Х", number 5, entrance А and floor 2 give "Х №5, вх.А, ет.2"; without the street it
    // is "бл. 5, вх.А, ет.2", and a floor alone gives "ет. 2".
    auto append = [&address](const std::string& value, const char* after, const char* alone) {
        if (value.empty())
            return;
        address += (address.empty() ? alone : after) + value;
    };
    if (!p.Current.Number.empty())
        address += address.empty() ? "бл. " + p.Current.Number : " №" + p.Current.Number;
    append(p.Current.Entrance, ", вх.", "вх. ");
    append(p.Current.Floor, ", ет.", "ет. ");
    append(p.Current.Apartment, ", ап.", "ап. ");
    edDealerAddress->setText(ToQString(address));
    edCardNumber->setText(ToQString(p.IdDocNumber));
    // The РПУ is added only behind a РДВР: 1 and 2 give "РДВР 1, РПУ 2", while without a РДВР the
    // issuer stays empty.
    std::string issued = p.IdDocRDVR.empty() ? std::string() : "РДВР " + p.IdDocRDVR;
    if (!issued.empty() && !p.IdDocRPU.empty())
        issued += ", РПУ " + p.IdDocRPU;
    edCardIssued->setText(ToQString(issued));
    // When the register gives no usable date, the picker keeps the day it already shows.
    if (p.IdDocDate)
        dtpCard->SetDate(ToQDate(*p.IdDocDate));
}

// Lets the user pick the manager in a register window of its own, opened with the present
// manager's key. Closing without a usable key changes nothing. The choice lives on the form until
// write stores the link.
void TfrmRegFirms::ChooseManager() {
    const int key = OpenRegister(this, true, false, true, m_managerKey,
                                 QStringLiteral("Обработка на МОЛ за ") + edDealerName->text());
    if (key <= 0)
        return;
    // The data is read again by key instead of being kept from before, since the same person may
    // have been edited in the window that has just closed.
    const TDealerInfo mol = TCommonDB::GetDealer(key, true);
    if (mol.key <= 0)
        return;
    m_managerKey = mol.key;
    edMolName->setText(ToQString(mol.name));
    edMolEGN->setText(ToQString(mol.number));
    edMolPhone->setText(ToQString(mol.phone));
}

// Empties the manager's fields and key on the form. It does not touch the manager's own record,
// and the firm's row stays as it is until the next save.
void TfrmRegFirms::RemoveManager() {
    m_managerKey = 0;
    edMolName->clear();
    edMolEGN->clear();
    edMolPhone->clear();
}

void TfrmRegFirms::openHistory() {
    // The log is opened for the two action codes under which write makes its entries, and for the
    // current party's key.
    OpenActionLogViewer(this, kRightEdit, kRightAdd, m_key);
}

} // namespace vendaria
