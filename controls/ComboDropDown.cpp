/*
 * Shows the entries as a sorted list, filters them by what is typed and reports through
 * CloseRequested how the user finished. Load starts each opening; keys pass through the event
 * filter into the typed text, which goes to the owner and then to the filter engine. The window
 * does not apply a choice itself: the owner reads SelectedPosition, TypedText and TickOrder and
 * calls Dismiss. Entries are known by the owner's positions, as sorting changes the rows.
 */
#include "controls/ComboDropDown.h"

#include "controls/Cp1251Validator.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

namespace {
constexpr int kPositionRole = Qt::UserRole;
}

// As a popup the window is closed by a click outside it, without a call from the owner; hideEvent
// turns that into a request. The list is watched for keys and its viewport for the context menu.
TComboDropDown::TComboDropDown(QWidget* owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("comboDropDown"));
    setFrameShape(QFrame::Box);
    resize(122, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("dropDownList"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);
    m_engine = new TListBoxFilterEngine(m_list);
    connect(m_engine, &TListBoxFilterEngine::Filtered, this, &TComboDropDown::afterFilter);
    connect(m_list, &QListWidget::itemChanged, this, &TComboDropDown::itemChanged);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        // In check mode a click serves to tick or select, so the list stays open for more.
        if (!m_checkMode)
            emit CloseRequested(CloseMode::Accept);
    });

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Маркирай всички"), this, [this] { TickAll(true); });
    m_menu->addAction(QStringLiteral("Отмаркирай всички"), this, [this] { TickAll(false); });
    m_menu->addAction(QStringLiteral("Обърни маркери"), this, [this] { InvertTicks(); });
    m_menu->addAction(QStringLiteral("Покажи само маркирани"), this, [this] { ShowOnly(true); });
    m_menu->addAction(QStringLiteral("Покажи само немаркирани"), this, [this] { ShowOnly(false); });
}

void TComboDropDown::Load(const std::vector<Entry>& entries, bool checkMode, const std::vector<int>& ticked,
                          const QString& currentText, int filterType, bool allowNewValues) {
    // While this is set, itemChanged ignores changes, so building the rows cannot alter the tick
    // order.
    m_loading = true;
    m_checkMode = checkMode;
    m_allowNewValues = allowNewValues;
    m_typed.clear();
    m_engine->SetFilterType(filterType);
    m_engine->ShowAll();
    m_list->clear();
    // Sorting is off while rows are added and done once at the end, instead of at every insertion.
    m_list->setSortingEnabled(false);
    for (const Entry& e : entries) {
        auto* item = new QListWidgetItem(e.text);
        item->setData(kPositionRole, e.position);
        item->setData(kUpperTextRole, e.text.toUpper());
        if (checkMode) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(std::find(ticked.begin(), ticked.end(), e.position) != ticked.end()
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
        m_list->addItem(item);
    }
    m_list->sortItems(Qt::AscendingOrder);
    // The order is copied from the caller, since the sorted rows show which items are ticked but
    // not in what sequence.
    m_tickOrder = checkMode ? ticked : std::vector<int>{};
    // Only an exact match, case included, is selected. Otherwise no row is current and
    // SelectedPosition gives -1.
    m_list->setCurrentRow(-1);
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text() == currentText) {
            m_list->setCurrentRow(i);
            m_list->scrollToItem(m_list->item(i));
            break;
        }
    m_loading = false;
}

QListWidgetItem* TComboDropDown::itemAt(int position) const {
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(kPositionRole).toInt() == position)
            return m_list->item(i);
    return nullptr;
}

// m_typed is set first because afterFilter reads it, and the owner gets the text before filtering,
// which can end in a request to close.
void TComboDropDown::SetTypedText(const QString& text) {
    m_typed = text;
    emit TypedTextChanged(text);
    m_engine->SetText(text);
}

int TComboDropDown::SelectedPosition() const {
    QListWidgetItem* item = m_list->currentItem();
    // A current row that the filter has hidden is no choice, so the user cannot accept an item out
    // of sight.
    if (!item || item->isHidden())
        return -1;
    return item->data(kPositionRole).toInt();
}

// Changing the state runs itemChanged, which records the position; an item already ticked keeps
// its place in the order.
void TComboDropDown::Tick(int position) {
    if (QListWidgetItem* item = itemAt(position))
        item->setCheckState(Qt::Checked);
}

void TComboDropDown::itemChanged(QListWidgetItem* item) {
    if (m_loading || !m_checkMode)
        return;
    // From the order 4, 1, unticking 4 leaves 1, and ticking it again gives 1, 4. The signal also
    // comes for changes other than ticks, so a position already present is not added twice.
    const int position = item->data(kPositionRole).toInt();
    auto it = std::find(m_tickOrder.begin(), m_tickOrder.end(), position);
    if (item->checkState() == Qt::Checked) {
        if (it == m_tickOrder.end())
            m_tickOrder.push_back(position);
    } else if (it != m_tickOrder.end()) {
        m_tickOrder.erase(it);
    }
}

// Rows hidden by a filter are changed too. New ticks join in row order: with rows 3, 1, 2 and only
// 2 ticked, the order becomes 2, 3, 1.
void TComboDropDown::TickAll(bool tick) {
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
}

void TComboDropDown::InvertTicks() {
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Sets the visibility of every row from its tick alone, so rows hidden by typing can reappear.
void TComboDropDown::ShowOnly(bool ticked) {
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setHidden((item->checkState() == Qt::Checked) != ticked);
    }
}

void TComboDropDown::afterFilter() {
    // When no row matches the typed text, it is offered as a new value at once, without waiting
    // for Enter. An empty text never counts as one.
    if (m_allowNewValues && m_engine->VisibleCount() == 0 && !m_typed.isEmpty())
        emit CloseRequested(CloseMode::NewValue);
}

void TComboDropDown::Dismiss() {
    // The flag tells hideEvent that the owner is closing the window, so Deactivate is not
    // requested.
    m_dismissing = true;
    hide();
    m_dismissing = false;
}

void TComboDropDown::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (!m_dismissing)
        emit CloseRequested(CloseMode::Deactivate);
}

// Returning true keeps a key from the list's own handling.
bool TComboDropDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::ContextMenu && m_checkMode) {
        m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_engine->Apply(); // a pending delayed filter is finished first
        emit CloseRequested(CloseMode::Accept);
        return true;
    case Qt::Key_Escape:
        m_typed.clear();
        emit CloseRequested(CloseMode::Cancel);
        return true;
    case Qt::Key_Backspace:
        // "абв" becomes "аб"; with nothing typed the key is still used up.
        if (!m_typed.isEmpty())
            SetTypedText(m_typed.left(m_typed.size() - 1));
        return true;
    case Qt::Key_Space:
        // A space therefore cannot be part of the typed text in check mode, while in plain mode it
        // is added like any letter.
        if (m_checkMode)
            return false; // ticks the selected item
        break;
    default:
        break;
    }
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // A refused character is used up as well, so the list's built-in search by letter does not
        // act on it.
        if (CheckCp1251(parentWidget(), text)) // a character code page 1251 lacks is refused
            SetTypedText(m_typed + text);
        return true;
    }
    return false; // navigation keys work as in any list
}

} // namespace vendaria
