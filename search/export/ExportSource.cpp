/*
 * Presents a table model to the export writers as a list of columns and a text for each cell. One
 * adapter reads the in-memory data model directly, the other works through the general Qt item
 * model interface, and MakeExportSource chooses by the model's run-time type. A view, when given,
 * decides the order, visibility and initial ticks of the columns. The index stored in a column is
 * the model's own and is what CellText expects back. The adapters keep only a reference to the
 * model and a pointer to the view, so both must outlive them.
 */
#include "search/export/ExportSource.h"

#include "controls/MemDataModel.h"
#include "data/SimpleMemData.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableView>

namespace vendaria {

namespace {

// Columns of a view in visual order without the hidden ones; all model columns otherwise.
std::vector<int> shownColumns(const QAbstractItemModel& model, const QTableView* view) {
    std::vector<int> columns;
    const int count = model.columnCount();
    if (!view) {
        for (int c = 0; c < count; ++c)
            columns.push_back(c);
        return columns;
    }
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < count; ++visual) {
        // With columns 0, 1, 2, where 2 was dragged to the front and 1 is hidden, the result is 2,
        // 0.
        const int logical = header->logicalIndex(visual);
        // logicalIndex gives -1 for a position the header does not have.
        if (logical >= 0 && !view->isColumnHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

// A colour counts only when it differs from the view's normal background. Without a view there is
// nothing to compare with, so the answer is false and the column starts ticked.
bool hasOwnColour(const QVariant& colour, const QTableView* view) {
    if (!view || !colour.isValid())
        return false;
    const QColor c = colour.value<QColor>();
    return c.isValid() && c != view->palette().color(QPalette::Base);
}

class TMemDataExportSource : public TExportSource {
public:
    TMemDataExportSource(const TMemDataModel& model, const QTableView* view) : m_model(model), m_view(view) {}

    std::vector<TExportColumn> Columns() const override {
        std::vector<TExportColumn> columns;
        const TSimpleMemData* data = m_model.Data();
        for (int c : shownColumns(m_model, m_view)) {
            const TMemDataModel::Column& column = m_model.ColumnAt(c);
            // Without data the type is Unknown, so the column is marked neither as numeric nor as
            // a date.
            const DataType type = data ? data->Field(column.field).type : DataType::Unknown;
            columns.push_back({c, column.title, type == DataType::Float, !hasOwnColour(column.colour, m_view),
                               type == DataType::Date || type == DataType::DateTime});
        }
        return columns;
    }

    // CellText dereferences Data() without a check, so a count of 0 when there is no data is what
    // keeps a record loop away from it.
    int RecordCount() const override { return m_model.Data() ? m_model.Data()->RecordCount() : 0; }

    void CellText(int record, int column, std::string& out) const override {
        const TSimpleMemData& data = *m_model.Data();
        // record is a position in the data's view; the reads below need the row that ViewRow gives
        // for it.
        const int row = data.ViewRow(record);
        const int field = m_model.FieldOf(column);
        if (data.IsNull(row, field)) {
            // The caller may reuse the string from cell to cell, so it must be cleared or the
            // previous text would remain.
            out.clear();
            return;
        }
        const DataType type = data.Field(field).type;
        if (isTextType(type))
            out.assign(data.Text(row, field));
        else if (type == DataType::Blob)
            out.assign("(BLOB)");
        else if (type == DataType::DateTime && data.GetValue(row, field).asDateTime().timeOfDay() == 0)
            out = Value(data.GetValue(row, field).asDateTime().date()).asString(); // a day, as shown
        else
            out = data.GetValue(row, field).asString();
    }

private:
    const TMemDataModel& m_model;
    const QTableView* m_view;
};

class TModelExportSource : public TExportSource {
public:
    TModelExportSource(const QAbstractItemModel& model, const QTableView* view)
        : m_model(model), m_view(view) {}

    std::vector<TExportColumn> Columns() const override {
        std::vector<TExportColumn> columns;
        for (int c : shownColumns(m_model, m_view)) {
            TExportColumn column;
            column.index = c;
            column.caption = m_model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // The first value that is not empty tells the column's kind.
            for (int r = 0, n = m_model.rowCount(); r < n; ++r) {
                const QVariant value = m_model.data(m_model.index(r, c), Qt::DisplayRole);
                // Empty cells say nothing about the type. If the whole column is empty, numeric
                // keeps its default.
                if (value.isNull())
                    continue;
                const int type = value.metaType().id();
                // Only floating-point types count, so a column of integers is not marked numeric.
                column.numeric = type == QMetaType::Double || type == QMetaType::Float;
                break;
            }
            // The first row's background stands for the whole column; with no rows the colour is
            // invalid and the column starts ticked.
            const QVariant colour =
                m_model.rowCount() > 0 ? m_model.data(m_model.index(0, c), Qt::BackgroundRole) : QVariant();
            column.ticked = !hasOwnColour(colour, m_view);
            columns.push_back(std::move(column));
        }
        return columns;
    }

    int RecordCount() const override { return m_model.rowCount(); }

    void CellText(int record, int column, std::string& out) const override {
        const QVariant value = m_model.data(m_model.index(record, column), Qt::DisplayRole);
        if (value.isNull()) {
            out.clear();
            return;
        }
        switch (value.metaType().id()) {
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3; from
        // 1e15 upwards the format switches to an exponent.
        case QMetaType::Double:
        case QMetaType::Float:
            // Numbers with "." whatever the machine's locale.
            out = QString::number(value.toDouble(), 'g', 15).toStdString();
            return;
        case QMetaType::QDate:
            out = value.toDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
            return;
        // Seconds are dropped, so 14:05:59 becomes 14:05. Midnight keeps its 00:00 here, unlike in
        // the in-memory adapter.
        case QMetaType::QDateTime:
            out = value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")).toStdString();
            return;
        default:
            out = value.toString().toUtf8().toStdString();
        }
    }

private:
    const QAbstractItemModel& m_model;
    const QTableView* m_view;
};

} // namespace

// The view must already have a model, because it is dereferenced below.
std::unique_ptr<TExportSource> MakeExportSource(const QTableView& view) {
    // This test comes first because the in-memory model would also fit the general adapter, which
    // knows nothing of its field types.
    if (const auto* memModel = qobject_cast<const TMemDataModel*>(view.model()))
        return std::make_unique<TMemDataExportSource>(*memModel, &view);
    return std::make_unique<TModelExportSource>(*view.model(), &view);
}

// With no view, the columns come in model order, hidden ones cannot be told apart and all start
// ticked.
std::unique_ptr<TExportSource> MakeExportSource(const QAbstractItemModel& model) {
    if (const auto* memModel = qobject_cast<const TMemDataModel*>(&model))
        return std::make_unique<TMemDataExportSource>(*memModel, nullptr);
    return std::make_unique<TModelExportSource>(model, nullptr);
}

std::unique_ptr<TExportSource> MakeExportSource(const TMemDataModel& model) {
    return std::make_unique<TMemDataExportSource>(model, nullptr);
}

} // namespace vendaria
