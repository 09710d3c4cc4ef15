#pragma once
// TExportSource: what the export windows and writers read from a list: its columns (caption,
// numeric or not, ticked when the window opens) and each record's cell texts, in the list's
// current order. One source reads a grid over an in-memory result set directly; another reads
// any item model (with its view's column order and hidden columns when a view is given).

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemModel;
class QTableView;

namespace vendaria {

class TMemDataModel;

struct TExportColumn {
    int index = 0; // the model's column
    QString caption;
    bool numeric = false; // floating-point and decimal values; whole numbers count as text
    bool ticked = true;   // the initial tick in the column list
    bool date = false;    // dates (with their time of day when it is not midnight)
};

class TExportSource {
public:
    virtual ~TExportSource() = default;
    // The visible columns in the order the list shows them.
    virtual std::vector<TExportColumn> Columns() const = 0;
    virtual int RecordCount() const = 0;
    // The displayed text of a cell (UTF-8), untrimmed; empty for a null value.
    virtual void CellText(int record, int column, std::string& out) const = 0;
};

// The source of a table view: the in-memory result set directly when the view shows one
// (TDBHintGrid), else the view's model. A column is ticked when it has no colour of its own
// or the grid's base colour.
std::unique_ptr<TExportSource> MakeExportSource(const QTableView& view);
// Every column of a model, in model order, all ticked.
std::unique_ptr<TExportSource> MakeExportSource(const QAbstractItemModel& model);
// Every column of a result-set model, in model order, all ticked.
std::unique_ptr<TExportSource> MakeExportSource(const TMemDataModel& model);

} // namespace vendaria
