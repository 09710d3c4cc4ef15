/*
 * Fills a list widget with tickable export columns and reads them back in the order the user left
 * them. The items are the only store: the caption is the item's text, the tick its check state,
 * and the column index and numeric flag lie in two user roles. A drop moves the whole item, so all
 * of these travel together.
 */
#include "search/export/ColumnCheckList.h"

#include <QDropEvent>

namespace vendaria {

namespace {
constexpr int kColumnRole = Qt::UserRole;
constexpr int kNumericRole = Qt::UserRole + 1;
} // namespace

TColumnCheckList::TColumnCheckList(QWidget* parent) : QListWidget(parent) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TColumnCheckList::SetColumns(const std::vector<TExportColumn>& columns) {
    clear();
    for (const TExportColumn& column : columns) {
        auto* item = new QListWidgetItem(column.caption, this);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) &
                       ~Qt::ItemIsDropEnabled);
        item->setCheckState(column.ticked ? Qt::Checked : Qt::Unchecked);
        item->setData(kColumnRole, column.index);
        item->setData(kNumericRole, column.numeric);
    }
}

std::vector<TExportColumn> TColumnCheckList::Columns() const {
    std::vector<TExportColumn> columns;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* it = item(row);
        columns.push_back(
            {it->data(kColumnRole).toInt(), it->text(), it->data(kNumericRole).toBool(), IsTicked(row)});
    }
    return columns;
}

std::vector<TExportColumn> TColumnCheckList::TickedColumns() const {
    std::vector<TExportColumn> columns = Columns();
    std::erase_if(columns, [](const TExportColumn& c) { return !c.ticked; });
    return columns;
}

QStringList TColumnCheckList::Captions() const {
    QStringList captions;
    for (int row = 0; row < count(); ++row)
        captions << item(row)->text();
    return captions;
}

bool TColumnCheckList::IsTicked(int row) const {
    return item(row)->checkState() == Qt::Checked;
}

void TColumnCheckList::SetTicked(int row, bool ticked) {
    item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TColumnCheckList::TickAll() {
    for (int row = 0; row < count(); ++row)
        SetTicked(row, true);
}

void TColumnCheckList::UntickAll() {
    for (int row = 0; row < count(); ++row)
        SetTicked(row, false);
}

void TColumnCheckList::InvertTicks() {
    for (int row = 0; row < count(); ++row)
        SetTicked(row, !IsTicked(row));
}

void TColumnCheckList::MoveColumn(int from, int to) {
    if (from < 0 || from >= count())
        return;
    // A target outside the list, negative or past the end, means the first row.
    if (to < 0 || to >= count())
        to = 0;
    if (from == to)
        return;
    // The index is not adjusted after the item is taken out, so the item ends exactly at row to:
    // in A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    QListWidgetItem* moved = takeItem(from);
    insertItem(to, moved);
    setCurrentItem(moved);
}

void TColumnCheckList::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex target = indexAt(event->position().toPoint());
    // With single selection the dragged row is the current one. A drop below the rows has no valid
    // index and passes -1, which moves the column first.
    MoveColumn(currentRow(), target.isValid() ? target.row() : -1);
    event->setDropAction(Qt::IgnoreAction); // the move is done; the view must not remove the item
    event->accept();
}

} // namespace vendaria
