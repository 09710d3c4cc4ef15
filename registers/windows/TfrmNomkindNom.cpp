/*
 * Edits the numbering counters held by a shared container, with a grid over the container's own
 * data set. Each action takes the focused counter's id, asks the user, and passes the write to
 * change(), which shows the outcome and rebuilds the grid on the same counter. The id, not the
 * row, carries the focus across a change, as rows may shift. Deactivating and removing first ask
 * the test given to the constructor whether the counter is in use.
 */
#include "registers/windows/TfrmNomkindNom.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleMemData.h"
#include "registers/NumkindContainer.h"
#include "registers/windows/LookupDelegate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <set>

namespace vendaria {

namespace {
constexpr int kMaxPrefixLength = 10;

// Any answer other than yes, including a dismissed question, counts as no.
bool isYes(int answer) {
    return answer == mrYes;
}
} // namespace

TfrmNomkindNom::TfrmNomkindNom(QWidget* parent, TNumkindContainer& counters, UsedTest isCounterUsed)
    : QDialog(parent), m_counters(counters), m_isUsed(std::move(isCounterUsed)) {
    setWindowTitle(QStringLiteral("Префикси за номериране"));
    resize(640, 420);
    cxgvNum = new TDBHintGrid(this);
    bbNewNumkind = new QPushButton(QStringLiteral("Добави"), this);
    bbEdit = new QPushButton(QStringLiteral("Редактиране"), this);
    bbNewValue = new QPushButton(QStringLiteral("Нова стойност"), this);
    bbState = new QPushButton(QStringLiteral("Активен/неактивен"), this);
    bbRemove = new QPushButton(QStringLiteral("Премахни"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bbNewNumkind, bbEdit, bbNewValue, bbState, bbRemove}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxgvNum, 1);
    layout->addLayout(buttons);

    connect(bbNewNumkind, &QPushButton::clicked, this, &TfrmNomkindNom::NewCounter);
    connect(bbEdit, &QPushButton::clicked, this, &TfrmNomkindNom::EditCounter);
    connect(bbNewValue, &QPushButton::clicked, this, &TfrmNomkindNom::NewValue);
    connect(bbState, &QPushButton::clicked, this, &TfrmNomkindNom::ToggleState);
    connect(bbRemove, &QPushButton::clicked, this, &TfrmNomkindNom::Remove);

    // The grid shows what the container would show for a stored "T"/"F" and "Y"/"N".
    auto lookup = [](std::string (*text)(const Value&)) {
        return [text](const QString& stored) {
            // An empty stored value stays blank instead of being translated as one of the two
            // states.
            return stored.isEmpty() ? QString() : ToQString(text(Value(ToUtf8(stored))));
        };
    };
    m_stateText = new TLookupDelegate(lookup(&TNumkindContainer::ActiveText), this);
    m_usePrefixText = new TLookupDelegate(lookup(&TNumkindContainer::UsePrefixText), this);

    // Must be set before Reload(), which fetches by it. The container belongs to the caller, so
    // the setting outlasts this window.
    m_counters.ShowAll = true;
    m_counters.Reload();
    showCounters();
}

// Rebuilds the grid's columns and focuses the counter with the given id. With no id, or one that
// is not found, the data set's current record is used.
void TfrmNomkindNom::showCounters(int focusId) {
    TSimpleMemData& data = m_counters.Data();
    int position = data.RecNo();
    const int idField = data.FieldIndex("NUMKIND_ID");
    for (int p = 0; focusId > 0 && idField >= 0 && p < data.RecordCount(); ++p)
        if (data.Int(data.ViewRow(p), idField) == focusId)
            position = p;
    cxgvNum->SetDataSet(&data);
    TMemDataModel* model = cxgvNum->Model();
    model->ClearColumns();
    // A data set without fields has nothing to bind, so the grid is left without columns.
    if (data.FieldCount() == 0)
        return;
    model->AddColumn("NUMKIND_ID", QStringLiteral("№"));
    model->AddColumn("NUMKIND_PREFIX", QStringLiteral("Префикс"));
    const int state = model->AddColumn("NUMKIND_ACTIVE", QStringLiteral("Състояние"));
    model->AddColumn("NUMKIND_VALUE", QStringLiteral("Текуща стойност"));
    const int usePrefix = model->AddColumn("NUMKIND_USEPREFIX", QStringLiteral("Използва префикс"));
    cxgvNum->setItemDelegateForColumn(state, m_stateText);
    cxgvNum->setItemDelegateForColumn(usePrefix, m_usePrefixText);
    // The record number can be negative when there is no current record; the floor of 0 asks for
    // the first row, in the prefix column.
    cxgvNum->SetCurrentRecord(std::max(position, 0), 1);
}

// Moves the data set to the grid's row first, because Current() answers for the data set's record
// and not for the grid's focus. 0 means no counter, and showCounters() reads it the same way.
int TfrmNomkindNom::focusedId() {
    TSimpleMemData& data = m_counters.Data();
    const int position = cxgvNum->CurrentRecord();
    if (position < 0 || position >= data.RecordCount())
        return 0;
    data.MoveTo(position);
    const TNomkindItem* item = m_counters.Current();
    return item ? item->ID : 0;
}

void TfrmNomkindNom::change(const std::function<void()>& work, bool asInformation) {
    // Taken before the work, which may reorder or reload the records under the grid.
    const int focused = focusedId();
    try {
        work();
        // The write went through but left something to report, so this is a warning and not an
        // error.
        if (!m_counters.SavedButWarning().empty())
            Prompt().Warning(ToQString(m_counters.SavedButWarning()));
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Грешка при запис в БД.\n") + ToQString(e.what());
        if (asInformation)
            Prompt().Information(text);
        else
            Prompt().Error(text);
    }
    // Runs after a failure as well, so the grid shows what the container really holds.
    showCounters(focused);
}

void TfrmNomkindNom::NewCounter() {
    QString prefix;
    if (!Prompt().InputBox(QStringLiteral("Нов префикс"), QStringLiteral("Нов префикс:"), prefix,
                           kMaxPrefixLength))
        return;
    const bool usePrefix =
        isYes(Prompt().Message(QStringLiteral("Искате ли префикса да бъде добавян пред генерирания номер?"),
                               mtConfirmation, mbYesNo));
    // AddCounter()'s result is not used, so the new id is found by comparison: with 1, 2, 5 before
    // and 1, 2, 5, 6 after, 6 is focused. If adding failed, no id is new and the focus set by
    // change() stays.
    std::set<int> known;
    for (int i = 0; i < m_counters.Count(); ++i)
        known.insert(m_counters.Items(i).ID);
    change([&] { m_counters.AddCounter(ToUtf8(prefix), usePrefix); });
    // The new counter becomes the focused one.
    for (int i = 0; i < m_counters.Count(); ++i)
        if (!known.count(m_counters.Items(i).ID))
            showCounters(m_counters.Items(i).ID);
}

void TfrmNomkindNom::EditCounter() {
    const int id = focusedId();
    const TNomkindItem* item = m_counters.FindByID(id);
    if (!item)
        return;
    // Copied now, so that the comparison below uses the flag as it was before SetPrefix() ran.
    const bool wasUsingPrefix = item->UsePrefix;
    QString prefix = ToQString(item->Prefix);
    if (!Prompt().InputBox(QStringLiteral("Редактиране префикс"), QStringLiteral("Редактиране префикс:"),
                           prefix, kMaxPrefixLength))
        return;
    const bool usePrefix =
        isYes(Prompt().Message(QStringLiteral("Искате ли префиксът да бъде добавян пред генерирания номер?"),
                               mtConfirmation, mbYesNo));
    change([&] {
        // An emptied prefix keeps the old one, while a changed answer to the question is still
        // saved.
        if (!prefix.isEmpty())
            m_counters.SetPrefix(id, ToUtf8(prefix));
        if (usePrefix != wasUsingPrefix)
            m_counters.SetUsePrefix(id, usePrefix);
    });
}

void TfrmNomkindNom::NewValue() {
    const int id = focusedId();
    const TNomkindItem* item = m_counters.FindByID(id);
    if (!item)
        return;
    const std::int64_t old = item->Value;
    QString text = QString::number(old);
    if (!Prompt().InputBox(QStringLiteral("Нова стойност"), QStringLiteral("Нова стойност:"), text))
        return;
    const std::string typed = ToUtf8(text.trimmed());
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // from_chars stops at the first foreign character, so "12a" yields 12 with the end short of
    // the text and is refused. A number too large for 64 bits sets the error. "-5" is accepted,
    // "+5" is not.
    if (typed.empty() || error != std::errc() || end != typed.data() + typed.size()) {
        Prompt().Information(QStringLiteral("Некоректна стойност за брояч."));
        return;
    }
    if (value != old)
        change([&] { m_counters.SetValue(id, value); });
}

void TfrmNomkindNom::ToggleState() {
    const int id = focusedId();
    const TNomkindItem* item = m_counters.FindByID(id);
    if (!item)
        return;
    // Only deactivating needs the counter to be unused; a used counter may be activated again.
    if (item->Active && m_isUsed(id)) {
        Prompt().Information(QStringLiteral("Този префикс се използва - не може да бъде деактивиран."));
        return;
    }
    // Read before the write, so the closure carries the old state and does not depend on the item
    // while the container changes.
    const bool active = item->Active;
    change([&] { m_counters.SetActive(id, !active); });
}

void TfrmNomkindNom::Remove() {
    const int id = focusedId();
    if (!m_counters.FindByID(id))
        return;
    // Asked whatever the state, so an inactive counter still in use cannot be removed either.
    if (m_isUsed(id)) {
        Prompt().Information(QStringLiteral("Този префикс се използва - не може да бъде премахнат."));
        return;
    }
    // The last argument makes a failed deletion appear as information instead of an error.
    change([&] { m_counters.DeleteCounter(id); }, true);
}

} // namespace vendaria
