/*
 * Manages the document templates stored in BLANKS through two tabs: a list filled by Reload and a
 * form for one template. AddTemplate and EditTemplate open the form through showEditTab and set
 * m_key; saving, file transfer and word processing then go by m_key, while deleting goes by the
 * current row of the list. Saving and deleting each run in one transaction that joins the row
 * change, a history record and a log entry under one group number, and then reload the list.
 * Content can be loaded, exported or edited only when m_key is above 0, so a new template has to
 * be saved first.
 */
#include "search/blanks/TfrmeBlanks.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "search/blanks/BlankEditor.h"
#include "search/blanks/BlankFieldDesc.h"
#include "search/blanks/TemplateStore.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// These numbers are used twice: CheckRight tests them at level kLevel, and the add, edit and
// delete ones are also passed to LogActionText as its last argument. Changing one therefore
// changes both the right asked for and what is logged.
constexpr int kRightAdd = 1701;
constexpr int kRightEdit = 1702;
constexpr int kRightWord = 1704;
constexpr int kRightDelete = 1705;
constexpr int kLevel = 7;
const char* const kFileFilter = "Документ на Word (*.docx);;Всички файлове (*.*)";

TSimpleManager& manager() {
    return RequireSharedManager();
}

// Each call draws a new number from the sequence, so a transaction calls this once and hands the
// same value to the log and to the history; a second call would split one action into two groups.
int historyGroup() {
    return static_cast<int>(manager().Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
}

} // namespace

TfrmeBlanks::TfrmeBlanks(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    pcBlanks = new QTabWidget(this);
    layout->addWidget(pcBlanks);

    tsList = new QWidget(pcBlanks);
    auto* listLayout = new QVBoxLayout(tsList);
    dbgBlanks = new TDBHintGrid(tsList);
    dbgBlanks->setObjectName(QStringLiteral("dbgBlanks"));
    dbgBlanks->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBlanks->SetDataSet(&dxBlanks);
    listLayout->addWidget(dbgBlanks);
    auto* listButtons = new QHBoxLayout;
    bAdd = new QPushButton(QStringLiteral("Добавяне"), tsList);
    bEdit = new QPushButton(QStringLiteral("Редактиране"), tsList);
    bDelete = new QPushButton(QStringLiteral("Изтриване"), tsList);
    for (QPushButton* b : {bAdd, bEdit, bDelete})
        listButtons->addWidget(b);
    listButtons->addStretch();
    listLayout->addLayout(listButtons);
    sbBlanks = new QLabel(tsList);
    sbBlanks->setObjectName(QStringLiteral("sbBlanks"));
    listLayout->addWidget(sbBlanks);
    pcBlanks->addTab(tsList, QStringLiteral("Списък шаблони"));

    tsEdit = new QWidget(pcBlanks);
    auto* editLayout = new QVBoxLayout(tsEdit);
    auto* info = new QGroupBox(QStringLiteral("Информация за шаблона"), tsEdit);
    auto* grid = new QGridLayout(info);
    edName = new QLineEdit(info);
    edName->setMaxLength(100);
    edComment = new QLineEdit(info);
    edComment->setMaxLength(240);
    cbType = new QComboBox(info);
    grid->addWidget(new QLabel(QStringLiteral("Име"), info), 0, 0);
    grid->addWidget(edName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Коментар"), info), 1, 0);
    grid->addWidget(edComment, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Тип"), info), 2, 0);
    grid->addWidget(cbType, 2, 1);
    editLayout->addWidget(info);
    auto* editButtons = new QHBoxLayout;
    bFromFile = new QPushButton(QStringLiteral("Шаблон от файл"), tsEdit);
    bToFile = new QPushButton(QStringLiteral("Шаблон към файл"), tsEdit);
    bWord = new QPushButton(QStringLiteral("Редакция"), tsEdit);
    bSave = new QPushButton(QStringLiteral("Добавяне"), tsEdit);
    for (QPushButton* b : {bFromFile, bToFile, bWord, bSave})
        editButtons->addWidget(b);
    editLayout->addLayout(editButtons);
    editLayout->addStretch();
    pcBlanks->addTab(tsEdit, QStringLiteral("Редактиране"));

    connect(bAdd, &QPushButton::clicked, this, &TfrmeBlanks::AddTemplate);
    connect(bEdit, &QPushButton::clicked, this, &TfrmeBlanks::EditTemplate);
    connect(dbgBlanks, &QAbstractItemView::doubleClicked, this, &TfrmeBlanks::EditTemplate);
    connect(bDelete, &QPushButton::clicked, this, [this] { DeleteTemplate(); });
    connect(bSave, &QPushButton::clicked, this, [this] { SaveTemplate(); });
    connect(bWord, &QPushButton::clicked, this, [this] { EditInWordProcessor(); });
    connect(bFromFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Шаблон от файл"), QString(),
                                                          QString::fromUtf8(kFileFilter));
        // The file dialogs return an empty string when the user cancels, and then nothing is
        // loaded or written.
        if (!file.isEmpty())
            LoadFromFile(ToUtf8(file));
    });
    connect(bToFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Шаблон към файл"), QString(),
                                                          QString::fromUtf8(kFileFilter));
        if (!file.isEmpty())
            SaveToFile(ToUtf8(file));
    });
    // Enables saving after a change by the user. textEdited is not emitted by setText, but
    // currentIndexChanged also fires when code fills or resets cbType, so m_loading has to hold
    // this back while the form is being prepared.
    auto changed = [this] {
        if (!m_loading)
            bSave->setEnabled(true);
    };
    connect(edName, &QLineEdit::textEdited, this, changed);
    connect(edComment, &QLineEdit::textEdited, this, changed);
    connect(cbType, &QComboBox::currentIndexChanged, this, changed);
    connect(dbgBlanks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmeBlanks::rowChanged);
}

// The form tab is hidden rather than removed, so its widgets and their connections stay in place
// for showEditTab to bring back.
void TfrmeBlanks::Init() {
    Reload();
    pcBlanks->setTabVisible(pcBlanks->indexOf(tsEdit), false);
    pcBlanks->setCurrentWidget(tsList);
}

// Reads the whole list again and moves to its first row, so the row that was current before is not
// kept. m_key is left alone: after a reload the form may hold a different template from the one
// current in the list.
void TfrmeBlanks::Reload() {
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.Execute("select B_ID, B_NAME, B_COMMENT, B_TYPE from BLANKS order by B_NAME, B_ID", true);
    dxBlanks.ClearFields();
    dxBlanks.LoadFrom(q);
    dbgBlanks->SetDataSet(&dxBlanks);
    TMemDataModel* model = dbgBlanks->Model();
    // The columns are rebuilt on each reload; without clearing them first, a second call would add
    // the same two again.
    model->ClearColumns();
    model->AddColumn("B_NAME", QStringLiteral("Име"));
    model->AddColumn("B_COMMENT", QStringLiteral("Коментар"));
    dbgBlanks->setColumnWidth(0, 200);
    dbgBlanks->setColumnWidth(1, 227);
    model->ViewChanged();
    // Both buttons start disabled and rowChanged turns them on, so with an empty list they stay
    // off.
    bEdit->setEnabled(false);
    bDelete->setEnabled(false);
    if (dxBlanks.RecordCount() > 0)
        dbgBlanks->SetCurrentRecord(0);
    // Called directly as well, so the buttons and the status do not depend on the selection signal
    // being emitted for the first row.
    rowChanged();
}

// Returns 0 when no row is current, which callers treat as nothing selected. The grid gives a
// position in the view, and ViewRow turns it into the row of dxBlanks that holds the data; the two
// must not be mixed.
int TfrmeBlanks::CurrentKey() const {
    const int position = dbgBlanks->CurrentRecord();
    if (position < 0 || position >= dxBlanks.RecordCount())
        return 0;
    return static_cast<int>(dxBlanks.Int(dxBlanks.ViewRow(position), dxBlanks.FieldIndex("B_ID")));
}

void TfrmeBlanks::rowChanged() {
    const int position = dbgBlanks->CurrentRecord();
    if (position < 0 || position >= dxBlanks.RecordCount())
        return;
    const int row = dxBlanks.ViewRow(position);
    const int typeField = dxBlanks.FieldIndex("B_TYPE");
    if (dxBlanks.IsNull(row, typeField))
        return; // a row without a type leaves the buttons and the status as they were
    bEdit->setEnabled(true);
    bDelete->setEnabled(true);
    // A negative type turns into a huge value in the unsigned cast, so the single comparison below
    // rejects it along with types past the end of the names, and the status is then emptied.
    const auto type = static_cast<size_t>(dxBlanks.Int(row, typeField));
    const auto& names = TBlankFieldDesc::TypeNames();
    sbBlanks->setText(type < names.size() ? ToQString(names[type]) : QString());
}

// Gives the number stored with the chosen item, or -1 when nothing is chosen. showEditTab stores
// each type's index in TypeNames, and that is the number saved in B_TYPE, so reordering the names
// would change the meaning of stored rows.
int TfrmeBlanks::currentType() const {
    return cbType->currentIndex() < 0 ? -1 : cbType->currentData().toInt();
}

// Empties the form and shows it, leaving m_loading set on return: the caller fills in its values
// and must then clear the flag, or later edits would not enable bSave.
void TfrmeBlanks::showEditTab() {
    m_loading = true;
    edName->clear();
    edComment->clear();
    cbType->clear();
    const auto& names = TBlankFieldDesc::TypeNames();
    for (size_t i = 0; i < names.size(); ++i)
        cbType->addItem(ToQString(names[i]), static_cast<int>(i));
    // Adding the first item to an empty combo box selects it, so the selection is removed here;
    // otherwise a new template would silently take type 0.
    cbType->setCurrentIndex(-1);
    pcBlanks->setTabVisible(pcBlanks->indexOf(tsEdit), true);
    pcBlanks->setCurrentWidget(tsEdit);
}

// Reads m_key, so it must run after m_key is set. It also disables bSave, which is why it comes
// last when the form is filled and again after a save: from then on only a new edit enables the
// button.
void TfrmeBlanks::refreshButtons() {
    const bool stored = m_key > 0;
    bFromFile->setEnabled(stored);
    bToFile->setEnabled(stored);
    bWord->setEnabled(stored);
    bSave->setText(stored ? QStringLiteral("Запис") : QStringLiteral("Добавяне"));
    bSave->setEnabled(false);
}

void TfrmeBlanks::AddTemplate() {
    if (!CheckRight(kLevel, kRightAdd))
        return;
    m_key = 0;
    showEditTab();
    m_loading = false;
    refreshButtons();
    edName->setFocus();
}

void TfrmeBlanks::EditTemplate() {
    const int key = CurrentKey();
    if (key <= 0 || !CheckRight(kLevel, kRightEdit))
        return;
    showEditTab();
    const int row = dxBlanks.ViewRow(dbgBlanks->CurrentRecord());
    m_key = key;
    edName->setText(ToQString(dxBlanks.Text(row, dxBlanks.FieldIndex("B_NAME"))));
    edComment->setText(ToQString(dxBlanks.Text(row, dxBlanks.FieldIndex("B_COMMENT"))));
    const int typeField = dxBlanks.FieldIndex("B_TYPE");
    // findData gives -1 for a type that is not in the list, the same as for a null one. The form
    // then opens with no type chosen, and SaveTemplate refuses it until the user picks one.
    cbType->setCurrentIndex(dxBlanks.IsNull(row, typeField)
                                ? -1
                                : cbType->findData(static_cast<int>(dxBlanks.Int(row, typeField))));
    m_loading = false;
    refreshButtons();
    edName->setFocus();
}

// Inserts when m_key is 0 and updates otherwise; the same distinction picks the right to check,
// the log code and the kind of history record.
bool TfrmeBlanks::SaveTemplate() {
    const bool isNew = m_key <= 0;
    if (!CheckRight(kLevel, isNew ? kRightAdd : kRightEdit))
        return false;
    if (currentType() < 0) {
        Prompt().Warning(QStringLiteral("Изберете тип на бланката"));
        return false;
    }
    const std::string name = ToUtf8(edName->text().trimmed());
    const std::string comment = ToUtf8(edComment->text().trimmed());
    int key = m_key;
    RunInTransaction(manager().Database(), [&] {
        const int group = historyGroup();
        TSimpleTable& t = manager().NewTable("BLANKS");
        TSimpleRelease release(t);
        if (isNew) {
            // The key goes into the local variable, not into m_key. If the transaction ends with
            // an exception, m_key is still 0 and the next attempt is again treated as a new
            // template.
            key = static_cast<int>(t.NextSequenceValue("BID_GEN", 1));
            t.TableParam("B_ID").SetAsInteger(key);
        } else {
            t.TableParam("B_ID", true).SetAsInteger(key);
        }
        t.TableParam("B_NAME").SetAsString(name);
        t.TableParam("B_COMMENT").SetAsString(comment);
        t.TableParam("B_TYPE").SetAsInteger(currentType());
        t.Post();
        LogActionText(key, 0, group, name, "", isNew ? kRightAdd : kRightEdit);
        // The history record is saved after Post, when the row already has its new values.
        THistoryDb::SaveRecord("BLANKS", "B_ID", key, isNew ? htAdded : htChanged, group);
    });
    // From here the form edits the stored row: the next save updates it, and refreshButtons opens
    // up the file and word processor buttons.
    m_key = key;
    refreshButtons();
    Reload();
    return true;
}

// Works on the current row of the list, which need not be the template open in the form. Returns
// false when there is no row, the right is missing or the user declines.
bool TfrmeBlanks::DeleteTemplate() {
    const int key = CurrentKey();
    if (key <= 0 || !CheckRight(kLevel, kRightDelete))
        return false;
    const int row = dxBlanks.ViewRow(dbgBlanks->CurrentRecord());
    const std::string name(dxBlanks.Text(row, dxBlanks.FieldIndex("B_NAME")));
    if (!Prompt().Confirm(
            QStringLiteral("Сигурни ли сте, че искате да изтриете шаблон - %1?").arg(ToQString(name))))
        return false;
    RunInTransaction(manager().Database(), [&] {
        const int group = historyGroup();
        // The history record is written before the delete, while the row is still in BLANKS to be
        // recorded.
        THistoryDb::SaveRecord("BLANKS", "B_ID", key, htDeleted, group);
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.ParamByName("B_ID").SetAsInteger(key);
        q.Execute("delete from BLANKS where B_ID = :B_ID", false);
        LogActionText(key, 0, group, name, "", kRightDelete);
    });
    // If the deleted template was open in the form, the form is closed and its key dropped;
    // otherwise a later save would try to update a row that no longer exists.
    if (m_key == key) {
        m_key = 0;
        pcBlanks->setTabVisible(pcBlanks->indexOf(tsEdit), false);
    }
    Reload();
    return true;
}

bool TfrmeBlanks::LoadFromFile(const std::filesystem::path& file) {
    if (m_key <= 0 || !CheckRight(kLevel, kRightEdit))
        return false;
    StoreTemplateContent(m_key, file);
    return true;
}

// Exporting asks for the edit right, the same as loading. LoadBlank returning false is reported to
// the user as a template without content.
bool TfrmeBlanks::SaveToFile(const std::filesystem::path& file) {
    if (m_key <= 0 || !CheckRight(kLevel, kRightEdit))
        return false;
    if (!TdmMain::LoadBlank(file, m_key)) {
        Prompt().Warning(QStringLiteral("Шаблонът няма съдържание!"));
        return false;
    }
    return true;
}

bool TfrmeBlanks::EditInWordProcessor() {
    if (m_key <= 0 || !CheckRight(kLevel, kRightWord))
        return false;
    return EditBlank(this, m_key, currentType());
}

} // namespace vendaria
