#pragma once
// TColumnCheckList: the export windows' list of columns, each with a tick. A column is moved
// by dragging it onto another row, whose place it takes (dropped below the rows it goes
// first), and keeps its tick.

#include "search/export/ExportSource.h"

#include <QListWidget>
#include <vector>

namespace vendaria {

class TColumnCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit TColumnCheckList(QWidget* parent = nullptr);

    void SetColumns(const std::vector<TExportColumn>& columns);
    // Every column in list order, with its current tick.
    std::vector<TExportColumn> Columns() const;
    std::vector<TExportColumn> TickedColumns() const;
    QStringList Captions() const;

    bool IsTicked(int row) const;
    void SetTicked(int row, bool ticked);
    void TickAll();
    void UntickAll();
    void InvertTicks();
    // Moves the column at row from to row to; a negative to moves it first.
    void MoveColumn(int from, int to);

protected:
    void dropEvent(QDropEvent* event) override;
};

} // namespace vendaria
