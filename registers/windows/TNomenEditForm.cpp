/*
 * Shows the data set of the selected list in one grid and sends every write down a single path.
 * Switching tabs calls showList(), which rebinds the grid and rebuilds its columns; the focused
 * row then drives the counter box. The actions read the focused key, ask the user where needed and
 * hand the write to runChange(), which holds back painting, reports a failure and has
 * refreshGrid() find the row again by key. Grid positions are view positions and must pass through
 * ViewRow() before a field is read. The tab order must stay that of m_lists, because CurrentList()
 * indexes one with the other.
 */
#include "registers/windows/TNomenEditForm.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleMemData.h"
#include "registers/Nomenclature.h"
#include "registers/NumkindContainer.h"
#include "registers/windows/FindNext.h"
#include "registers/windows/LookupDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

namespace vendaria {

namespace {
const char* const kEmptyValue = "Не може да въведете празна стойност!!!";
const char* const kClearColumn = "CLEARTEXT";
constexpr int kMaxValueLength = 255;
} // namespace

TNomenEditForm::TNomenEditForm(QWidget* parent, TNomens& nomens, TNumkindContainer& counters,
                               const std::string& listName, bool showKey)
    : QDialog(parent), m_nomens(nomens), m_counters(counters), m_showKey(showKey) {
    setWindowTitle(QStringLiteral("Номенклатури"));
    resize(760, 560);

    uiTabControl = new QTabBar(this);
    uiAppendButton = new QPushButton(QStringLiteral("Добавяне"), this);
    uiEditButton = new QPushButton(QStringLiteral("Редактиране"), this);
    uiSearchText = new QLineEdit(this);
    uiSearchButton = new QPushButton(QStringLiteral("Търсене"), this);
    uiGrid = new TDBHintGrid(this);
    uiCounterPanel = new QWidget(this);
    uiCounterComboBox = new QComboBox(uiCounterPanel);
    uiSaveButton = new QPushButton(QStringLiteral("Запис"), uiCounterPanel);
    m_counterLookup = new TLookupDelegate(
        [this](const QString& stored) {
            // Text that is not a number, or an id the container does not find, is shown as stored,
            // so a link to an unknown counter stays visible.
            bool ok = false;
            const int id = stored.toInt(&ok);
            const TNomkindItem* item = ok ? m_counters.FindByID(id) : nullptr;
            return item ? ToQString(item->Prefix) : stored;
        },
        this);
    // Push buttons in a dialog are auto-default, so without this Enter in the search field would
    // press one of them besides starting the search.
    for (QPushButton* b : {uiAppendButton, uiEditButton, uiSearchButton, uiSaveButton})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(uiAppendButton);
    buttons->addWidget(uiEditButton);
    buttons->addStretch();
    buttons->addWidget(uiSearchText);
    buttons->addWidget(uiSearchButton);
    auto* counterRow = new QHBoxLayout(uiCounterPanel);
    counterRow->setContentsMargins(0, 0, 0, 0);
    counterRow->addWidget(new QLabel(QStringLiteral("Брояч"), uiCounterPanel));
    counterRow->addWidget(uiCounterComboBox, 1);
    counterRow->addWidget(uiSaveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(uiTabControl);
    layout->addLayout(buttons);
    layout->addWidget(uiGrid, 1);
    layout->addWidget(uiCounterPanel);

    if (!listName.empty()) {
        m_lists.push_back(&m_nomens.Nomen(listName));
    } else {
        // Items that are not a TNomen fail the cast and get no tab, just like lists that are not
        // meant for the editor.
        for (int i = 0; i < m_nomens.Count(); ++i)
            if (auto* list = dynamic_cast<TNomen*>(&m_nomens.Items(i)); list && list->GetShowInEditor())
                m_lists.push_back(list);
    }

    // Reloaded before the box is filled, so that it offers the present counters. The blank first
    // entry carries 0, which SaveCounter() stores as no counter.
    m_counters.Reload();
    uiCounterComboBox->addItem(QString(), 0);
    for (int i = 0; i < m_counters.Count(); ++i)
        uiCounterComboBox->addItem(ToQString(m_counters.Items(i).Prefix), m_counters.Items(i).ID);

    connect(uiAppendButton, &QPushButton::clicked, this, &TNomenEditForm::Append);
    connect(uiEditButton, &QPushButton::clicked, this, &TNomenEditForm::Edit);
    connect(uiSearchButton, &QPushButton::clicked, this, &TNomenEditForm::Search);
    connect(uiSearchText, &QLineEdit::returnPressed, this, &TNomenEditForm::Search);
    connect(uiSaveButton, &QPushButton::clicked, this, &TNomenEditForm::SaveCounter);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
    connect(deleteKey, &QShortcut::activated, this, &TNomenEditForm::DeleteFocused);
    connect(uiGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { focusedRowChanged(); });

    for (TNomen* list : m_lists)
        uiTabControl->addTab(ToQString(list->GetCaption()));
    // Connected only after the tabs exist, because the first addTab() already makes tab 0 current
    // and would emit the signal. For the same reason setCurrentIndex(0) changes nothing
    // afterwards, and showList(0) has to be called by hand.
    connect(uiTabControl, &QTabBar::currentChanged, this, &TNomenEditForm::showList);
    if (!m_lists.empty()) {
        uiTabControl->setCurrentIndex(0);
        showList(0);
    }
}

TNomen* TNomenEditForm::CurrentList() const {
    const int tab = uiTabControl->currentIndex();
    return tab >= 0 && tab < static_cast<int>(m_lists.size()) ? m_lists[static_cast<size_t>(tab)] : nullptr;
}

void TNomenEditForm::showList(int tab) {
    if (tab < 0 || tab >= static_cast<int>(m_lists.size()))
        return;
    TNomen& list = *m_lists[static_cast<size_t>(tab)];
    TSimpleMemData& data = list.GetData();
    uiGrid->SetDataSet(&data);
    TMemDataModel* model = uiGrid->Model();
    model->ClearColumns();
    // Delegates belong to column numbers and survive ClearColumns(). Without this reset the prefix
    // look-up on column 3 would stay there after leaving a list with counters. At most four
    // columns are added below, so 8 covers them.
    for (int c = 0; c < 8; ++c)
        uiGrid->setItemDelegateForColumn(c, nullptr);
    model->AddColumn(list.KeyField, QStringLiteral("Уникален №"));
    model->AddColumn(list.TextField, ToQString(list.GetCaption()));
    model->AddColumn(kClearColumn, QStringLiteral("Чист текст"));
    // Hiding goes by position: 0 is the key, 1 the text, 2 the clear text. Changing the order of
    // the AddColumn() calls means changing these numbers, and the focus column 1 used below and in
    // refreshGrid().
    uiGrid->setColumnHidden(0, !m_showKey);
    uiGrid->setColumnHidden(1, false);
    uiGrid->setColumnHidden(2, true);
    // The list may declare a counter while its data lacks the field; column and panel appear only
    // when both are there.
    const bool counter = list.HasCounter() && data.FieldIndex(list.CounterField) >= 0;
    if (counter) {
        const int column = model->AddColumn(list.CounterField, QStringLiteral("Брояч"));
        uiGrid->setColumnHidden(column, false);
        uiGrid->setItemDelegateForColumn(column, m_counterLookup);
    }
    uiCounterPanel->setVisible(counter);
    uiGrid->SetCurrentRecord(0, 1);
    // Called directly because the new list may start on the same row number as the old one, in
    // which case no row change need be signalled.
    focusedRowChanged();
}

// Looks the column up in the data and then requires that some column of the grid's model shows
// that field. Hidden columns count, which is why showList() adds the key column even when the user
// is not to see it.
int TNomenEditForm::focusedField(const std::string& column) const {
    const TMemDataModel* model = uiGrid->Model();
    const TSimpleMemData* data = model->Data();
    const int field = data ? data->FieldIndex(column) : -1;
    for (int c = 0; field >= 0 && c < model->columnCount(); ++c)
        if (model->FieldOf(c) == field)
            return field;
    throw EDatabaseView(column + " - не съществува колона с подобно име в изгледа.");
}

int TNomenEditForm::FocusedKey() const {
    const TNomen* list = CurrentList();
    const int position = uiGrid->CurrentRecord();
    if (!list || position < 0)
        return -1;
    const TSimpleMemData& data = list->GetData();
    const int field = focusedField(list->KeyField);
    const int row = data.ViewRow(position);
    // A null key is reported like a missing row, so the callers need only the one test for a
    // negative key.
    return data.IsNull(row, field) ? -1 : static_cast<int>(data.Int(row, field));
}

std::string TNomenEditForm::FocusedText() const {
    const TNomen* list = CurrentList();
    const int position = uiGrid->CurrentRecord();
    if (!list || position < 0)
        return {};
    const TSimpleMemData& data = list->GetData();
    return std::string(data.GetValue(data.ViewRow(position), focusedField(list->TextField)).asString());
}

void TNomenEditForm::focusedRowChanged() {
    const TNomen* list = CurrentList();
    if (!list || !list->HasCounter() || list->GetData().FieldIndex(list->CounterField) < 0)
        return;
    const TSimpleMemData& data = list->GetData();
    const int position = uiGrid->CurrentRecord();
    int counter = 0;
    if (position >= 0) {
        const int row = data.ViewRow(position);
        const int field = data.FieldIndex(list->CounterField);
        counter = data.IsNull(row, field) ? 0 : static_cast<int>(data.Int(row, field));
    }
    // A null or zero link and an id missing from the box all end at index -1, which leaves the box
    // without a selection.
    const int index = counter > 0 ? uiCounterComboBox->findData(counter) : -1;
    uiCounterComboBox->setCurrentIndex(index);
}

// Tells the grid that the view has changed and puts the focus on the row with the given key. A
// negative key, or one no longer in the view, leads to the first row.
void TNomenEditForm::refreshGrid(int keyToFocus) {
    TSimpleMemData* data = uiGrid->Model()->Data();
    // At least 1, so that the focus does not land on the key column, which is usually hidden.
    const int column = std::max(uiGrid->FocusedColumn(), 1);
    uiGrid->Model()->ViewChanged();
    const TNomen* list = CurrentList();
    int position = 0;
    if (data && list && keyToFocus >= 0) {
        const int field = data->FieldIndex(list->KeyField);
        for (int p = 0; p < data->RecordCount(); ++p)
            if (!data->IsNull(data->ViewRow(p), field) && data->Int(data->ViewRow(p), field) == keyToFocus) {
                position = p;
                break;
            }
    }
    uiGrid->SetCurrentRecord(position, column);
    focusedRowChanged();
}

// Performs one write. The function passed in returns the key of the row to focus afterwards, or -1
// for none; whatever it throws is shown here and goes no further.
void TNomenEditForm::runChange(const std::function<int()>& change) {
    int key = -1;
    try {
        uiGrid->setUpdatesEnabled(false);
        key = change();
    } catch (const std::exception& e) {
        // Painting must be back on before the message opens, or the grid would stay frozen behind
        // it. The refresh comes first too, so the user sees the actual state of the list while
        // reading the error.
        uiGrid->setUpdatesEnabled(true);
        refreshGrid(FocusedKey());
        Prompt().Error(ToQString(e.what()));
        return;
    }
    uiGrid->setUpdatesEnabled(true);
    refreshGrid(key);
}

void TNomenEditForm::Append() {
    TNomen* list = CurrentList();
    if (!list)
        return;
    QString text;
    if (!Prompt().InputBox(QStringLiteral("Въвеждане на стойност в ") + ToQString(list->GetCaption()),
                           QStringLiteral("Стойност:"), text, kMaxValueLength))
        return;
    text = ToQString(TrimNomenText(ToUtf8(text))); // a value never keeps surrounding blanks
    if (text.isEmpty()) {
        Prompt().Warning(QString::fromUtf8(kEmptyValue));
        return;
    }
    runChange([&] { return list->AddValueLogged(ToUtf8(text), 0); });
}

void TNomenEditForm::Edit() {
    TNomen* list = CurrentList();
    const int key = FocusedKey();
    if (!list || key < 0)
        return;
    const QString old = ToQString(FocusedText());
    QString text = old;
    if (!Prompt().InputBox(QStringLiteral("Въвеждане на стойност в ") + ToQString(list->GetCaption()),
                           QStringLiteral("Стойност:"), text, kMaxValueLength))
        return;
    text = ToQString(TrimNomenText(ToUtf8(text)));
    // Case is ignored, so typing "Sofia" over "SOFIA" ends here without a write. An unchanged text
    // writes no history either.
    if (text.compare(old, Qt::CaseInsensitive) == 0)
        return;
    if (text.isEmpty()) {
        Prompt().Warning(QString::fromUtf8(kEmptyValue));
        return;
    }
    runChange([&] { return list->SetTextLogged(ToUtf8(text), key, 0); });
}

void TNomenEditForm::Search() {
    TNomen* list = CurrentList();
    // The empty list must leave here, since the record count is the divisor below.
    if (!list || list->GetData().RecordCount() == 0)
        return;
    TSimpleMemData& data = list->GetData();
    // From the row after the focused one, so that repeated searches step through the matches.
    const int from = (std::max(uiGrid->CurrentRecord(), -1) + 1) % data.RecordCount();
    // With 5 rows and row 4 focused the start is (4 + 1) % 5 = 0; with row 1 focused the order is
    // 2, 3, 4, 0, 1, so the focused row is tried last. Without a focused row the search starts at
    // 0. The typed text goes in as it is, because FindNext() clears it.
    const int found = FindNext(data, from, {.clear = true, .partial = true, .wrap = true},
                               ToUtf8(uiSearchText->text()), kClearColumn);
    if (found >= 0)
        uiGrid->SetCurrentRecord(found);
}

void TNomenEditForm::DeleteFocused() {
    TNomen* list = CurrentList();
    if (!list || list->GetData().RecordCount() == 0)
        return;
    const int key = FocusedKey();
    if (key < 0)
        return;
    if (!Prompt().Confirm(QStringLiteral("Сигурно ли сте че искате да изтриете този запис!!!")))
        return;
    // Taken before the deletion, while the grid still stands on the row.
    const int position = uiGrid->CurrentRecord();
    runChange([&] {
        list->DeleteValueLogged(key, 0);
        const TSimpleMemData& data = list->GetData();
        if (data.RecordCount() == 0)
            return -1;
        // The focus goes to the row that moved up, or to the new last one: deleting position 4 of
        // 5 leaves 4 rows and gives min(4, 3) = 3. An emptied list has no such row and returned -1
        // above.
        const int p = std::min(position, data.RecordCount() - 1);
        return static_cast<int>(data.Int(data.ViewRow(p), data.FieldIndex(list->KeyField)));
    });
}

void TNomenEditForm::SaveCounter() {
    TNomen* list = CurrentList();
    const int key = FocusedKey();
    if (!list || !list->HasCounter() || key < 0)
        return;
    // No selection and the blank entry both become 0, so choosing the blank entry removes the
    // link.
    const int counter = uiCounterComboBox->currentIndex() < 0 ? 0 : uiCounterComboBox->currentData().toInt();
    runChange([&] {
        list->SetCounter(counter, key, 0);
        return key;
    });
}

} // namespace vendaria
