/*
 * Runs one document register in a window with an add form, a search and a view form, shaped by the
 * register's description and by the installed hooks. Search lets the criteria frame start a
 * statement whose rows may go on arriving through m_stream into m_results, which the grid shows;
 * rowsArrived and searchFinished keep the grid, buttons and status line in step. A chosen row, a
 * key or a fresh save leads to ShowDocument, and from there to tabChanged. Init must run before
 * use, since it clears the search, fills the template lists and picks the first tab.
 */
#include "documents/TfrmRegister.h"

#include "controls/BetterNavigator.h"
#include "controls/DBHintGrid.h"
#include "controls/EnterAction.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "data/SimpleManager.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmeDocument.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/TfrmeSrchRegister.h"
#include "documents/store/DocumentStore.h"
#include "foundation/TextUtils.h"
#include "search/CriteriaWidgets.h"
#include "search/ResultStream.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"
#include "shell/windows/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox* checkBox(const QString& caption, const char* name) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QWidget* page(const char* name) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The order matters. The pages are built before currentChanged is connected, because adding the
// first tab already changes the current one and tabChanged would then compare with tabs that do
// not exist yet. buildPluginTabs comes after the search tab since it sets up bbPaymentGroup, made
// in buildSearchTab. extendWindow gets a window whose own tabs all exist, and the registry learns
// of the window last, once it is complete.
TfrmRegister::TfrmRegister(TRegisterDescription description, const TFrameFactory& makeFrame,
                           TfrmeSrchRegister* criteria, QWidget* parent)
    : TSimpleForm(parent), m_description(std::move(description)), m_criteria(criteria),
      m_results(ToUtf8(m_description.objectName) + ".dxSearch") {
    setObjectName(m_description.objectName);
    setWindowTitle(m_description.caption);
    m_criteria->UseRegister(m_description.payType(), m_description.columnSetCode);
    if (RegisterHooks().paymentPrepare)
        RegisterHooks().paymentPrepare(*m_criteria, m_description.payType());
    setMinimumSize(800, 600);
    auto* layout = new QVBoxLayout(this);
    pcMain = new QTabWidget;
    pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(pcMain);

    m_addFrame = makeFrame(nullptr);
    m_addFrame->setObjectName(QStringLiteral("frmeDocument1"));
    m_viewFrame = makeFrame(nullptr);
    m_viewFrame->setObjectName(QStringLiteral("frmeDocument2"));
    buildAddTab();
    buildSearchTab();
    buildEditTab();
    buildPluginTabs();
    connect(pcMain, &QTabWidget::currentChanged, this, &TfrmRegister::tabChanged);
    if (m_description.extendWindow)
        m_description.extendWindow(*this);
    CentreOnScreen();
    TRegisterWindows::Add(this);
}

// Members go before child widgets: m_results is destroyed ahead of the grid and the stream, which
// Qt deletes with the window. Both still refer to it, so they are detached here while it exists.
TfrmRegister::~TfrmRegister() {
    TRegisterWindows::Remove(this);
    // A fetch still running ends here and gives its statement back; the window hears nothing more.
    m_stream->blockSignals(true);
    m_stream->Stop();
    // The grid's model reads the results; let it go before they do.
    dbgSearch->SetDataSet(nullptr);
}

void TfrmRegister::buildAddTab() {
    tsAdd = page("tsAdd");
    auto* layout = new QVBoxLayout(tsAdd);
    auto* panel = new QHBoxLayout;
    bbAddNew = button(QStringLiteral("Добави"), "bbAddNew");
    chkClearForm = checkBox(QStringLiteral("Изчиства формата"), "chkClearForm");
    chkClearForm->setToolTip(m_description.addButtonHint);
    panel->addWidget(bbAddNew);
    panel->addWidget(chkClearForm);
    panel->addStretch(1);
    layout->addLayout(panel);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_addFrame);
    layout->addWidget(scroll, 1);
    pcMain->addTab(tsAdd, m_description.addCaption);
    connect(bbAddNew, &QPushButton::clicked, this, [this] { AddNew(); });
}

void TfrmRegister::buildSearchTab() {
    tsSearch = page("tsSearch");
    auto* layout = new QVBoxLayout(tsSearch);
    pcSearch = new QTabWidget;
    pcSearch->setObjectName(QStringLiteral("pcSearch"));
    layout->addWidget(pcSearch);

    tsSearchCriterion = page("tsSearchCriterion");
    auto* criteriaLayout = new QVBoxLayout(tsSearchCriterion);
    sbCriteria = new QScrollArea;
    sbCriteria->setObjectName(QStringLiteral("sbCriteria"));
    sbCriteria->setWidgetResizable(true);
    sbCriteria->setWidget(m_criteria);
    criteriaLayout->addWidget(sbCriteria, 1);
    auto* buttons = new QHBoxLayout;
    bbGoSearch = button(QStringLiteral("Търси"), "bbGoSearch");
    bbGoSearch->setDefault(true);
    new TEnterAction(tsSearchCriterion, [this] { Search(); });
    bbClear = button(QStringLiteral("Изчистване"), "bbClear");
    chkDeleted = checkBox(m_description.deletedBox, "chkDeleted");
    chkStopped = checkBox(m_description.stoppedBox, "chkStopped");
    // An empty caption means the register has no such box; it is hidden but still exists, so
    // Search and ClearSearch can use it unconditionally.
    chkDeleted->setVisible(!m_description.deletedBox.isEmpty());
    chkStopped->setVisible(!m_description.stoppedBox.isEmpty());
    buttons->addWidget(bbGoSearch);
    buttons->addWidget(bbClear);
    buttons->addWidget(chkDeleted);
    buttons->addWidget(chkStopped);
    buttons->addStretch(1);
    criteriaLayout->addLayout(buttons);
    pcSearch->addTab(tsSearchCriterion, QStringLiteral("Критерии"));

    tsSearchResult = page("tsSearchResult");
    auto* resultLayout = new QVBoxLayout(tsSearchResult);
    auto* top = new QHBoxLayout;
    cbSrchTemplate = new QComboBox;
    cbSrchTemplate->setObjectName(QStringLiteral("cbSrchTemplate"));
    chkInsertPageBreak = checkBox(QStringLiteral("Нова страница"), "chkInsertPageBreak");
    bbSrchPrint = button(m_description.batchCaption, "bbSrchPrint");
    bbOffice = button(QStringLiteral("MS Office"), "bbOffice");
    bbPaymentGroup = button(QStringLiteral("Ген. Заявки"), "bbPaymentGroup");
    bbGoSearch2 = button(QStringLiteral("Търси"), "bbGoSearch2");
    bbStopSearch = button(QStringLiteral("Прекъсни"), "bbStopSearch");
    bbStopSearch->setToolTip(
        QStringLiteral("Спира зареждането на резултата (Esc); заредените записи остават."));
    bbStopSearch->setVisible(false);
    bbClear2 = button(QStringLiteral("Изчистване"), "bbClear2");
    top->addWidget(cbSrchTemplate, 1);
    top->addWidget(chkInsertPageBreak);
    top->addWidget(bbSrchPrint);
    top->addWidget(bbOffice);
    top->addWidget(bbPaymentGroup);
    // The register's own buttons share one handler: rows left unloaded are fetched first, and run
    // is skipped if that fails or the clerk declines. A standard exception from run ends as a
    // message here instead of leaving the click handler.
    for (const TResultAction& action : m_description.resultActions) {
        QPushButton* b = button(action.caption, "");
        b->setObjectName(action.objectName);
        b->setToolTip(action.hint);
        top->addWidget(b);
        m_actionButtons.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, run = action.run, caption = action.caption] {
            try {
                if (EnsureFullResults(caption))
                    run(*this);
            } catch (const std::exception& e) {
                reportWriteError(e);
            }
        });
    }
    top->addWidget(bbStopSearch);
    top->addWidget(bbGoSearch2);
    top->addWidget(bbClear2);
    resultLayout->addLayout(top);
    dbgSearch = new TDBHintGrid;
    dbgSearch->setObjectName(QStringLiteral("dbgSearch"));
    dbgSearch->SetDataSet(&m_results);
    resultLayout->addWidget(dbgSearch, 1);
    dbnSearch = new TBetterNavigator;
    dbnSearch->SetGrid(dbgSearch);
    // The results are read-only: only moving through them.
    for (auto b : {TBetterNavigator::nbInsert, TBetterNavigator::nbDelete, TBetterNavigator::nbEdit,
                   TBetterNavigator::nbPost, TBetterNavigator::nbCancel, TBetterNavigator::nbRefresh})
        dbnSearch->ButtonAt(b)->hide();
    resultLayout->addWidget(dbnSearch);
    sbSearch = new QStatusBar;
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setSizeGripEnabled(false);
    lblStatus0 = new QLabel;
    lblStatus1 = new QLabel;
    lblStatus2 = new QLabel;
    sbSearch->addWidget(lblStatus0, 2);
    sbSearch->addWidget(lblStatus1, 1);
    sbSearch->addWidget(lblStatus2, 1);
    resultLayout->addWidget(sbSearch);
    pcSearch->addTab(tsSearchResult, QStringLiteral("Резултати"));
    pcMain->addTab(tsSearch, QStringLiteral("Търсене/Справки"));

    connect(bbGoSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(bbGoSearch2, &QPushButton::clicked, this, [this] { Search(); });
    connect(bbStopSearch, &QPushButton::clicked, this, &TfrmRegister::StopSearch);
    // Made once and reused for each search. Search, StopSearch and the destructor use it without a
    // null check, so it must exist before the constructor ends.
    m_stream = new TResultStream(this);
    connect(m_stream, &TResultStream::RowsArrived, this, [this] { rowsArrived(); });
    connect(m_stream, &TResultStream::Finished, this, [this](bool complete) { searchFinished(complete); });
    connect(m_stream, &TResultStream::Failed, this, [](const QString& message) { Prompt().Error(message); });
    // Esc belongs to stopping a search just while one is loading. Disabled otherwise, the shortcut
    // leaves the key to the window's ordinary handling.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &TfrmRegister::StopSearch);
    connect(bbClear, &QPushButton::clicked, this, &TfrmRegister::ClearSearch);
    connect(bbClear2, &QPushButton::clicked, this, &TfrmRegister::ClearSearch);
    connect(bbSrchPrint, &QPushButton::clicked, this, &TfrmRegister::PrintBatch);
    connect(bbOffice, &QPushButton::clicked, this, &TfrmRegister::ExportResults);
    connect(dbgSearch, &QAbstractItemView::doubleClicked, this, [this] { OpenResultRow(); });
    dbgSearch->horizontalHeader()->setSectionsClickable(true);
    connect(dbgSearch->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmRegister::SortResultsBy);
    // Group payment requests come with the payments.
    bbPaymentGroup->setVisible(static_cast<bool>(RegisterHooks().groupPaymentsTab));
}

void TfrmRegister::buildEditTab() {
    tsEdit = page("tsEdit");
    auto* layout = new QVBoxLayout(tsEdit);
    auto* panel = new QHBoxLayout;
    bbPayments = button(QStringLiteral("Плащания"), "bbPayments");
    bbSave = button(QStringLiteral("Запиши"), "bbSave");
    auto* history = new QMenu(bbSave);
    history->addAction(QStringLiteral("История"), this, &TfrmRegister::ShowHistory);
    bbSave->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bbSave, &QWidget::customContextMenuRequested, this,
            [this, history](const QPoint& at) { history->popup(bbSave->mapToGlobal(at)); });
    cbTemplate = new QComboBox;
    cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
    bbPrint = button(QStringLiteral("Документ"), "bbPrint");
    chkPdf = checkBox(QStringLiteral("PDF"), "chkPdf");
    chkPdf->setToolTip(QStringLiteral("Документът се предоставя като PDF вместо документ на Word"));
    bbOriginals = button(QStringLiteral("Оригинали"), "bbOriginals");
    btnNew = button(QStringLiteral("Нов"), "btnNew");
    chkNewPlus = checkBox(QStringLiteral("+"), "chkNewPlus");
    chkNewPlus->setToolTip(m_description.newPlusHint);
    chkNewPlus->setChecked(true);
    panel->addWidget(bbPayments);
    panel->addWidget(bbSave);
    panel->addWidget(cbTemplate, 1);
    panel->addWidget(bbPrint);
    panel->addWidget(chkPdf);
    panel->addWidget(bbOriginals);
    panel->addWidget(btnNew);
    panel->addWidget(chkNewPlus);
    layout->addLayout(panel);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_viewFrame);
    layout->addWidget(scroll, 1);
    pcMain->addTab(tsEdit, QStringLiteral("Преглед/Редактиране"));
    connect(bbSave, &QPushButton::clicked, this, [this] { SaveViewed(); });
    connect(bbPrint, &QPushButton::clicked, this, &TfrmRegister::PrintDocument);
    connect(btnNew, &QPushButton::clicked, this, &TfrmRegister::NewFromViewed);
    connect(bbPayments, &QPushButton::clicked, this, &TfrmRegister::ShowPayments);
    connect(bbOriginals, &QPushButton::clicked, this, &TfrmRegister::ShowOriginals);
    bbPayments->setVisible(static_cast<bool>(RegisterHooks().paymentsTab));
    bbOriginals->setVisible(static_cast<bool>(RegisterHooks().originalsTab));
}

// Each plug-in page is added even when its subsystem is absent, so that indexOf finds a valid tab
// for it in the other methods. A factory that returns null leaves a null frame, on which
// ShowPayments, ShowOriginals and ShowPaymentGroup return early.
void TfrmRegister::buildPluginTabs() {
    struct Plugin {
        QWidget** tab;
        const char* name;
        const char* caption;
        const std::function<QWidget*(QWidget*)>& factory;
    } plugins[] = {
        {&tsOriginals, "tsOriginals", "Оригинали", RegisterHooks().originalsTab},
        {&tsPayments, "tsPayments", "Плащания", RegisterHooks().paymentsTab},
        {&tsPaymentsReport, "tsPaymentsReport", "Справка плащания", RegisterHooks().paymentReportTab},
        {&tsPaymentsGroup, "tsPaymentsGroup", "Групови заявки", RegisterHooks().groupPaymentsTab}};
    for (Plugin& p : plugins) {
        *p.tab = page(p.name);
        auto* layout = new QVBoxLayout(*p.tab);
        if (p.factory) {
            QWidget* content = p.factory(this);
            if (content)
                layout->addWidget(content);
            if (p.tab == &tsPayments)
                m_paymentsFrame = content;
            if (p.tab == &tsOriginals)
                m_originalsFrame = content;
            if (p.tab == &tsPaymentsGroup)
                m_groupFrame = content;
        }
        const int index = pcMain->addTab(*p.tab, QString::fromUtf8(p.caption));
        pcMain->setTabVisible(index, false);
    }
    // The payment report is a tab of its own once the payments are installed.
    pcMain->setTabVisible(pcMain->indexOf(tsPaymentsReport),
                          static_cast<bool>(RegisterHooks().paymentReportTab));
    // A register without a group tab (the factory made none) offers no group requests.
    bbPaymentGroup->setVisible(m_groupFrame != nullptr);
    connect(bbPaymentGroup, &QPushButton::clicked, this, &TfrmRegister::ShowPaymentGroup);
}

void TfrmRegister::ShowPaymentGroup() {
    if (!m_groupFrame || !RegisterHooks().startGroupPayments || m_results.RecordCount() == 0)
        return;
    // The hook gets the rows themselves, so a partly loaded result would leave documents out of
    // the requests. A refusal or failed load ends here with the tabs unchanged.
    if (!EnsureFullResults(bbPaymentGroup->text()))
        return;
    pcMain->setTabVisible(pcMain->indexOf(tsPaymentsGroup), true);
    pcMain->setCurrentWidget(tsPaymentsGroup);
    RegisterHooks().startGroupPayments(m_groupFrame, m_criteria->LastSQL(), m_results);
}

void TfrmRegister::ShowPayments() {
    const int key = m_viewFrame->GetID();
    if (key <= 0 || !m_paymentsFrame || !RegisterHooks().startPayments)
        return;
    TPaymentDocument document;
    document.DocumentId = key;
    document.FirmId = m_viewFrame->GetPayerID();
    document.PaymentType = m_description.payType();
    document.DocumentText = ToUtf8(m_viewFrame->PaymentDocumentText());
    document.OrderSuffix = ToUtf8(m_viewFrame->PaymentDescription());
    // The default period is the whole current calendar year: in 2030 it runs from 1 January 2030
    // to 31 December 2030. paymentDefaults comes after these fields are filled, so a register can
    // replace them.
    const int year = QDate::currentDate().year();
    document.PeriodStart = Date::fromYmd(year, 1, 1);
    document.PeriodEnd = Date::fromYmd(year, 12, 31);
    document.ReadOnly = m_viewFrame->IsLocked();
    if (m_description.paymentDefaults)
        m_description.paymentDefaults(*m_viewFrame, document);
    // The reset comes before the start, as the other order would undo it. The switch below causes
    // no second reset, because tabChanged skips it when the payments tab is the current one.
    if (RegisterHooks().resetPayments)
        RegisterHooks().resetPayments(m_paymentsFrame);
    pcMain->setTabVisible(pcMain->indexOf(tsPayments), true);
    pcMain->setCurrentWidget(tsPayments);
    RegisterHooks().startPayments(m_paymentsFrame, document);
}

void TfrmRegister::ShowOriginals() {
    const int key = m_viewFrame->GetID();
    if (key <= 0 || !m_originalsFrame || !RegisterHooks().startOriginals)
        return;
    pcMain->setTabVisible(pcMain->indexOf(tsOriginals), true);
    pcMain->setCurrentWidget(tsOriginals);
    RegisterHooks().startOriginals(m_originalsFrame, key, m_description.originalsResId());
}

// The payment report is left out because it is not tied to a viewed document or a search and stays
// visible by itself. The current tab is spared, so a plug-in tab lasts until the clerk leaves it.
void TfrmRegister::hideInactivePluginTabs() {
    for (QWidget* tab : {tsOriginals, tsPayments, tsPaymentsGroup})
        if (pcMain->currentWidget() != tab)
            pcMain->setTabVisible(pcMain->indexOf(tab), false);
}

// A key above 0 opens that document on the view tab; 0 or less hides that tab and starts on the
// add tab. A load failure is not caught here and reaches the caller. hideInactivePluginTabs is
// called directly because there may have been no tab change to trigger it.
void TfrmRegister::Init(int key) {
    ClearSearch();
    m_addFrame->Reset();
    m_viewFrame->Reset();
    if (key > 0) {
        ShowDocument(key);
    } else {
        pcMain->setTabVisible(pcMain->indexOf(tsEdit), false);
        pcMain->setCurrentWidget(tsAdd);
        m_addFrame->Reset();
    }
    hideInactivePluginTabs();
}

// m_switchingTabs makes tabChanged return after hiding the quick menu, so the form is emptied
// once, below, and then filled. The explicit reset also covers a window already on its add tab,
// where no change is signalled. Filling before the reset would lose the notice, site and holder.
void TfrmRegister::FillNew(int notice, int site, int holder) {
    m_switchingTabs = true;
    pcMain->setCurrentWidget(tsAdd);
    m_switchingTabs = false;
    m_addFrame->Reset();
    m_addFrame->FillFromNotice(notice, site, holder);
}

// The visibility of the view tab stands for a document being shown: Search hides it, ShowDocument
// brings it back. isTabVisible tells of the tab itself, so the answer still holds after the window
// has closed.
int TfrmRegister::ViewedKey() const {
    return pcMain->isTabVisible(pcMain->indexOf(tsEdit)) ? m_viewFrame->GetID() : 0;
}

void TfrmRegister::fillTemplates() {
    cbTemplate->clear();
    cbSrchTemplate->clear();
    if (RegisterHooks().templates) {
        for (const TTemplateItem& t : RegisterHooks().templates(m_description.templateKind())) {
            cbTemplate->addItem(t.name, t.id);
            cbSrchTemplate->addItem(t.name, t.id);
        }
    }
    // A single template is chosen at once: 1 item gives index 0, while 0 or 2 items give -1, no
    // choice. Both boxes hold the same list, so one index serves both.
    const int only = cbTemplate->count() == 1 ? 0 : -1;
    cbTemplate->setCurrentIndex(only);
    cbSrchTemplate->setCurrentIndex(only);
    bbPrint->setEnabled(static_cast<bool>(RegisterHooks().fillDocument));
    chkPdf->setEnabled(bbPrint->isEnabled());
}

// Runs when the current tab changes, and ShowDocument calls it directly when the view tab is
// already current. Entering the add tab empties it, so unsaved input is gone after a visit
// elsewhere. It does not know which tab was left, so the payments tab is reset on a change between
// two other tabs too.
void TfrmRegister::tabChanged(int) {
    QWidget* current = pcMain->currentWidget();
    // The quick menu belongs to the view tab only, however the tab was left.
    if (current != tsEdit && TfrmQuickMenu::Exists())
        TfrmQuickMenu::Instance().HideFor(this);
    if (m_switchingTabs)
        return;
    if (current == tsAdd)
        m_addFrame->Reset();
    // Leaving the payments tab resets it.
    if (current != tsPayments && m_paymentsFrame && RegisterHooks().resetPayments)
        RegisterHooks().resetPayments(m_paymentsFrame);
    if (current == tsEdit) {
        const int notice = m_viewFrame->GetNoticeID(), site = m_viewFrame->GetObjectID(),
                  holder = m_viewFrame->GetDealerID();
        emit DocumentShown(notice, site, holder);
        if (RegisterHooks().quickMenu && RegisterHooks().quickMenu()) {
            // ShowFor comes first because it settles the owner. With a new menu the window becomes
            // the owner there and SetKeys ignores its keys; in the other order they would be
            // stored as if from another window.
            TfrmQuickMenu& menu = TfrmQuickMenu::Instance();
            menu.ShowFor(this);
            menu.SetKeys(this, notice, site, holder);
        }
        if (QWidget* number = m_viewFrame->NumberField())
            number->setFocus();
    }
    hideInactivePluginTabs();
}

// Privilege errors are shown as errors with their own text, refused documents as warnings with
// theirs; other exceptions get a prefix saying that the write failed. The two specific types have
// to be tested before the general message.
void TfrmRegister::reportWriteError(const std::exception& error) {
    if (dynamic_cast<const EPrivilege*>(&error)) {
        Prompt().Error(ToQString(error.what()));
        return;
    }
    if (dynamic_cast<const EDocumentRefused*>(&error)) {
        Prompt().Warning(ToQString(error.what()));
        return;
    }
    Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(error.what()));
}

// Returns the new key, or 0 when the save threw or gave no key. The key is returned even if
// showing the document fails afterwards, since the record exists by then.
int TfrmRegister::AddNew() {
    int key = 0;
    try {
        key = m_addFrame->Save();
    } catch (const std::exception& e) {
        reportWriteError(e);
        return 0;
    }
    if (key <= 0)
        return 0;
    // Saved: what follows only shows it, and its failure says so without calling the save failed.
    try {
        m_addFrame->Reset();
        if (!chkClearForm->isChecked())
            ShowDocument(key);
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Данните бяха записани, но не могат да бъдат показани:\n") +
                         ToQString(e.what()));
    }
    return key;
}

void TfrmRegister::setResultButtons(bool haveRows) {
    bbOffice->setEnabled(haveRows);
    bbClear2->setEnabled(haveRows);
    bbSrchPrint->setEnabled(haveRows);
    bbPaymentGroup->setEnabled(haveRows && m_criteria->IsPaymentPrepareChecked());
    for (QPushButton* b : m_actionButtons)
        b->setEnabled(haveRows);
}

// Tells the search which columns to fetch. Names are put in upper case so that a column named by
// several sources is one entry in the set. DOCID has to be there for OpenResultRow, and the sort
// column for Search, which leaves the rows unsorted when it is missing.
std::set<std::string> TfrmRegister::shownColumns() const {
    std::set<std::string> show = {"DOCID", UpperCase(m_description.keyColumn()),
                                  UpperCase(m_description.resultSortColumn())};
    for (const TResultColumn& c : m_criteria->SearchFields()->GridColumns(true, m_description.columns))
        show.insert(UpperCase(c.field));
    for (const std::string& field : m_description.resultFields)
        show.insert(UpperCase(field));
    // The group requests bring each found document's request up to date with the cash desk.
    show.insert("P_ID");
    show.insert("P_TOID");
    return show;
}

// Returns true once the statement has started, also when it finds no rows; false when RunSearch
// threw. The viewed document is dropped first, so ViewedKey answers 0 from here until another is
// opened, even after a failed search.
bool TfrmRegister::Search() {
    m_viewFrame->Reset();
    pcMain->setTabVisible(pcMain->indexOf(tsEdit), false);
    try {
        m_criteria->RunSearch(*m_stream, m_results, chkStopped->isChecked(), chkDeleted->isChecked(),
                              shownColumns());
    } catch (const std::exception& e) {
        dbgSearch->Model()->Reload();
        Prompt().Error(ToQString(e.what()));
        return false;
    }
    // A new search falls back to the register's own sort column, ascending, whatever header was
    // clicked before. An index below 0 means the result lacks the column, and the rows keep their
    // arrival order.
    m_sortField = m_results.FieldIndex(m_description.resultSortColumn());
    m_sortDescending = false;
    // A result still arriving is sorted once it is whole.
    if (m_sortField >= 0 && !m_stream->Running())
        m_results.SortBy({{m_sortField, false, true}});
    dbgSearch->Model()->Reload();
    m_criteria->SearchFields()->ApplyToGrid(*dbgSearch, m_criteria->IsHistoryResult(), m_description.columns);
    const int rows = m_results.RecordCount();
    showResultCount();
    if (rows > 0)
        dbgSearch->SetCurrentRecord(0);
    setResultButtons(rows > 0);
    bbStopSearch->setVisible(m_stream->Running());
    m_stopShortcut->setEnabled(m_stream->Running());
    pcMain->setCurrentWidget(tsSearch);
    pcSearch->setCurrentWidget(tsSearchResult);
    return true;
}

// The order of the tests matters: a running or interrupted search is named before the plain
// counts. A search stopped after 500 rows reports the first 500, not 500 found; one stopped before
// its first row still says it was interrupted.
void TfrmRegister::showResultCount() {
    const int rows = m_results.RecordCount();
    if (m_stream->Running()) {
        lblStatus0->setText(QStringLiteral("Зареждане... %1 записа (Esc - прекъсва)").arg(rows));
    } else if (m_stream->Incomplete()) {
        lblStatus0->setText(
            QStringLiteral("Търсенето е прекъснато: показани са първите %1 записа.").arg(rows));
    } else if (rows == 0) {
        lblStatus0->setText(QStringLiteral("Няма намерени записи."));
    } else {
        lblStatus0->setText(QStringLiteral("Намерени са %1 записи.").arg(rows));
    }
    if (rows == 0) {
        lblStatus1->clear();
        lblStatus2->clear();
    } else {
        lblStatus1->setText(QStringLiteral("F3 - Търсене"));
        lblStatus2->setText(QStringLiteral("F4 - Филтриране"));
    }
}

void TfrmRegister::rowsArrived() {
    // Asked before RowsAppended, so it tells whether the grid had rows before this batch. If 0
    // rows become 200, the first record is selected and the buttons come on; when 200 become 400,
    // the clerk's position is left alone.
    const bool hadRows = dbgSearch->Model()->rowCount() > 0;
    dbgSearch->Model()->RowsAppended();
    if (!hadRows && m_results.RecordCount() > 0) {
        dbgSearch->SetCurrentRecord(0);
        setResultButtons(true);
    }
    showResultCount();
}

void TfrmRegister::searchFinished(bool complete) {
    bbStopSearch->setVisible(false);
    m_stopShortcut->setEnabled(false);
    if (complete && m_sortField >= 0 && m_results.FieldCount() > 0) {
        // The whole result in the register's order; the row the clerk stands on stays current.
        const int position = dbgSearch->CurrentRecord();
        const int row =
            position >= 0 && position < m_results.RecordCount() ? m_results.ViewRow(position) : -1;
        m_results.SortBy({{m_sortField, m_sortDescending, true}});
        dbgSearch->Model()->ViewChanged();
        if (row >= 0) {
            // A record's row number survives the sort while its position changes: if position 3
            // held row 3 and row 3 is now at 40, position 40 becomes current.
            for (int i = 0; i < m_results.RecordCount(); ++i)
                if (m_results.ViewRow(i) == row) {
                    dbgSearch->SetCurrentRecord(i);
                    break;
                }
        }
    }
    setResultButtons(m_results.RecordCount() > 0);
    showResultCount();
}

void TfrmRegister::StopSearch() {
    m_stream->Stop();
}

bool TfrmRegister::SearchRunning() const {
    return m_stream->Running();
}

bool TfrmRegister::ResultsIncomplete() const {
    return m_stream->Incomplete();
}

// True means the caller may go on. A running fetch is driven to its end, a complete one needs
// nothing, and an interrupted one is run again after the clerk agrees, with purpose naming the
// action in the question. A refusal or an error gives false, and the error is shown here, so
// callers just stop.
bool TfrmRegister::EnsureFullResults(const QString& purpose) {
    try {
        if (m_stream->Running()) {
            m_stream->FetchAll();
            return !m_stream->Incomplete();
        }
        if (!m_stream->Incomplete())
            return true;
        if (!Prompt().Confirm(QStringLiteral("Търсенето беше прекъснато и резултатът е непълен.\n"
                                             "Да се заредят ли всички записи за „%1“?")
                                  .arg(purpose)))
            return false;
        // The same statement again, this time to its end; grid columns and sort stay.
        const TCondition statement = m_stream->Statement();
        const int columns = m_results.FieldCount();
        {
            WaitCursor wait;
            // With signals blocked, rowsArrived and searchFinished do not run for each batch; the
            // sort, the grid, the buttons and the count are brought up to date once below.
            m_stream->blockSignals(true);
            m_stream->Start(*SharedManager(), statement, m_results);
            m_stream->FetchAll();
            m_stream->blockSignals(false);
        }
        if (m_results.FieldCount() != columns)
            m_criteria->SearchFields()->ApplyToGrid(*dbgSearch, m_criteria->IsHistoryResult(),
                                                    m_description.columns);
        if (m_sortField >= 0)
            m_results.SortBy({{m_sortField, m_sortDescending, true}});
        dbgSearch->Model()->ViewChanged();
        setResultButtons(m_results.RecordCount() > 0);
        showResultCount();
        return true;
    } catch (const std::exception& e) {
        // An exception skips the unblocking above; without this line the window would miss the
        // signals of later searches.
        m_stream->blockSignals(false);
        dbgSearch->Model()->Reload();
        showResultCount();
        Prompt().Error(ToQString(e.what()));
        return false;
    }
}

// Goes back to fresh criteria and no results. Stopping comes first, so that no rows arrive in a
// set being cleared, and the model is reloaded after ClearFields because it still showed the old
// rows. The template lists are read again here, which is also how Init fills them.
void TfrmRegister::ClearSearch() {
    m_stream->Stop();
    {
        WaitCursor wait;
        m_criteria->Prepare(LoginInfo().User.UserId);
    }
    chkDeleted->setChecked(false);
    chkStopped->setChecked(false);
    bbGoSearch->setDefault(true);
    lblStatus0->setText(QStringLiteral("Няма намерени записи."));
    lblStatus1->clear();
    lblStatus2->clear();
    setResultButtons(false);
    pcSearch->setCurrentWidget(tsSearchCriterion);
    m_results.ClearFields();
    dbgSearch->Model()->Reload();
    sbCriteria->verticalScrollBar()->setValue(0);
    fillTemplates();
}

// Load comes first: if it throws, the tabs stay as they were. When the view tab is already
// current, setCurrentWidget signals nothing, so tabChanged is called by hand to pass the new
// document's keys on to listeners and the quick menu.
void TfrmRegister::ShowDocument(int key) {
    m_viewFrame->Load(key);
    const int index = pcMain->indexOf(tsEdit);
    pcMain->setTabVisible(index, true);
    if (pcMain->currentWidget() == tsEdit)
        tabChanged(index);
    else
        pcMain->setCurrentWidget(tsEdit);
}

// Nothing happens without a current record, without a DOCID column or with a null in it. The
// grid's position is a place in the sorted view, so ViewRow has to translate it before the key is
// read.
void TfrmRegister::OpenResultRow() {
    const int position = dbgSearch->CurrentRecord();
    const int keyField = m_results.FieldIndex("DOCID");
    if (position < 0 || position >= m_results.RecordCount() || keyField < 0)
        return;
    const int row = m_results.ViewRow(position);
    if (m_results.IsNull(row, keyField))
        return;
    try {
        ShowDocument(static_cast<int>(m_results.Int(row, keyField)));
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

bool TfrmRegister::SaveViewed() {
    if (m_viewFrame->IsLocked()) {
        Prompt().Warning(m_viewFrame->LockedText());
        return false;
    }
    try {
        return m_viewFrame->Save() > 0;
    } catch (const std::exception& e) {
        reportWriteError(e);
        return false;
    }
}

// The flag keeps tabChanged from running in full, so hiding the plug-in tabs is done by hand. The
// viewed frame is not reset, which lets the copy read from it afterwards. The notice goes in
// before the copied fields, so where both set the same field the copy wins.
void TfrmRegister::NewFromViewed() {
    m_switchingTabs = true;
    pcMain->setCurrentWidget(tsAdd);
    m_switchingTabs = false;
    m_addFrame->Reset();
    hideInactivePluginTabs();
    if (!chkNewPlus->isChecked() || m_viewFrame->GetID() <= 0)
        return;
    if (m_viewFrame->GetNoticeID() > 0)
        m_addFrame->FillFromNotice(m_viewFrame->GetNoticeID(), m_viewFrame->GetObjectID(),
                                   m_viewFrame->GetDealerID());
    m_addFrame->CopyFieldsFrom(*m_viewFrame);
}

void TfrmRegister::PrintDocument() {
    if (!RegisterHooks().fillDocument || m_viewFrame->GetID() <= 0)
        return;
    // No template chosen: the fill says so ("Няма избран шаблон!").
    const int templateId = cbTemplate->currentIndex() < 0 ? 0 : cbTemplate->currentData().toInt();
    try {
        RegisterHooks().fillDocument(this, m_viewFrame->GetID(), templateId, m_description.templateKind(),
                                     chkPdf->isChecked());
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

// The same button starts and cancels. While the batch runs, the hook polls the lambda, which
// handles pending events; a second click thus enters this method again, sets m_batchCancel and
// returns, and the poll then answers true. The batch is built from the last statement, not from
// the loaded rows, so EnsureFullResults is not called.
void TfrmRegister::PrintBatch() {
    if (m_batchRunning) {
        m_batchCancel = true;
        return;
    }
    if (!RegisterHooks().fillBatch || !RegisterHooks().batchTarget || m_results.RecordCount() == 0 ||
        cbSrchTemplate->currentIndex() < 0)
        return;
    const QString target = RegisterHooks().batchTarget(this);
    if (target.isEmpty())
        return;
    TBatchRequest request{m_criteria->LastSQL(),          m_criteria->LastWhere(),
                          m_description.templateKind(),   cbSrchTemplate->currentData().toInt(),
                          m_description.keyColumn(),      target,
                          chkInsertPageBreak->isChecked()};
    m_batchRunning = true;
    // Cleared for each run, or a cancelled batch would stop the next one at its first poll.
    m_batchCancel = false;
    SetMayClose(false);
    const QString caption = bbSrchPrint->text();
    bbSrchPrint->setText(QStringLiteral("Прекъсване"));
    try {
        RegisterHooks().fillBatch(this, request, [this] {
            QApplication::processEvents();
            return m_batchCancel;
        });
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    bbSrchPrint->setText(caption);
    m_batchRunning = false;
    SetMayClose(true);
}

void TfrmRegister::ExportResults() {
    if (m_results.RecordCount() > 0 && EnsureFullResults(bbOffice->text()))
        ExportDBGrid(*dbgSearch, this);
}

void TfrmRegister::ShowHistory() {
    OpenActionLogViewer(this, m_description.lastAction(), m_description.firstAction(), m_viewFrame->GetID());
}

// Another click on the sorted column turns the order round, a click on a different one starts
// ascending. After a search sorted by the register's own column, the first click on that column
// therefore gives descending and the second ascending.
void TfrmRegister::SortResultsBy(int column) {
    if (column < 0 || column >= dbgSearch->Model()->columnCount())
        return;
    const int field = dbgSearch->Model()->FieldOf(column);
    // Sorting waits for the rows still arriving.
    if (m_stream->Running()) {
        try {
            m_stream->FetchAll();
        } catch (const std::exception& e) {
            Prompt().Error(ToQString(e.what()));
            return;
        }
    }
    m_sortDescending = field == m_sortField ? !m_sortDescending : false;
    m_sortField = field;
    m_results.SortBy({{field, m_sortDescending, true}});
    dbgSearch->Model()->ViewChanged();
}

// A running batch still uses this window from inside processEvents, so closing is refused until it
// ends. Otherwise the fetch is stopped before the base class handles the close.
void TfrmRegister::closeEvent(QCloseEvent* event) {
    if (m_batchRunning) {
        event->ignore();
        return;
    }
    m_stream->Stop();
    TSimpleForm::closeEvent(event);
}

} // namespace vendaria
