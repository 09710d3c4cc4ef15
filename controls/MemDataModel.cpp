/*
 * Presents a data set to Qt views, keeping only the column list and a row count of its own. A
 * view's request passes through data to DisplayText, which maps the position to a data set row
 * with ViewRow and the column to a field, then formats the value. The model does not notice
 * changes in the data set: whoever makes them must call ViewChanged, Reload or RowsAppended, and
 * m_seenRows records how many rows were last announced.
 */
#include "controls/MemDataModel.h"

#include "controls/QtText.h"
#include "data/SimpleMemData.h"

namespace vendaria {

TMemDataModel::TMemDataModel(QObject* parent) : QAbstractTableModel(parent) {}

TMemDataModel::~TMemDataModel() = default;

// Replaces the columns too, so titles, colours and added columns are lost. Null is allowed and
// leaves an empty model.
void TMemDataModel::SetData(TSimpleMemData* data) {
    beginResetModel();
    m_data = data;
    m_columns.clear();
    if (m_data)
        for (int f = 0; f < m_data->FieldCount(); ++f)
            m_columns.push_back({f, ToQString(m_data->Field(f).name), {}});
    m_seenRows = m_data ? m_data->RecordCount() : 0;
    endResetModel();
    emit Reopened();
}

void TMemDataModel::ClearColumns() {
    beginResetModel();
    m_columns.clear();
    endResetModel();
}

int TMemDataModel::AddColumn(const std::string& fieldName, const QString& title) {
    return AddColumn(m_data ? m_data->FieldIndexOrThrow(fieldName) : 0, title);
}

int TMemDataModel::AddColumn(int field, const QString& title) {
    const int column = columnCount();
    // Qt requires the announcement before the list changes and the matching end call after it.
    beginInsertColumns(QModelIndex(), column, column);
    m_columns.push_back({field, title, {}});
    endInsertColumns();
    return column;
}

void TMemDataModel::SetColumnTitle(int column, const QString& title) {
    m_columns.at(static_cast<size_t>(column)).title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TMemDataModel::SetColumnColour(int column, const QColor& colour) {
    m_columns.at(static_cast<size_t>(column)).colour = colour;
    // With no rows there is no last row to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

QString TMemDataModel::DisplayText(const TSimpleMemData& data, int row, int field) {
    // Null is tested first, so an empty field gives an empty text whatever its type.
    if (data.IsNull(row, field))
        return {};
    if (isTextType(data.Field(field).type))
        return ToQString(data.Text(row, field));
    if (data.Field(field).type == DataType::Blob)
        return QStringLiteral("(BLOB)");
    const Value value = data.GetValue(row, field);
    // A day stored as a moment at midnight reads as the day alone.
    if (data.Field(field).type == DataType::DateTime && value.asDateTime().timeOfDay() == 0)
        return ToQString(Value(value.asDateTime().date()).asString());
    return ToQString(value.asString());
}

QString TMemDataModel::DisplayText(int position, int column) const {
    ++m_reads;
    // Takes a position in the visible order; the static overload takes the data set's own row.
    return DisplayText(*m_data, m_data->ViewRow(position), FieldOf(column));
}

// Unlike Reload, does not emit Reopened, so listeners to that signal are left alone.
void TMemDataModel::ViewChanged() {
    beginResetModel();
    m_seenRows = m_data ? m_data->RecordCount() : 0;
    endResetModel();
}

void TMemDataModel::Reload() {
    beginResetModel();
    m_seenRows = m_data ? m_data->RecordCount() : 0;
    endResetModel();
    emit Reopened();
}

void TMemDataModel::RowsAppended() {
    const int now = m_data ? m_data->RecordCount() : 0;
    if (now <= m_seenRows) {
        m_seenRows = now;
        return;
    }
    // With 100 rows seen and 150 now, rows 100 to 149 are announced; the last index is inclusive,
    // hence the - 1.
    beginInsertRows(QModelIndex(), m_seenRows, now - 1);
    m_seenRows = now;
    endInsertRows();
}

int TMemDataModel::rowCount(const QModelIndex& parent) const {
    // Table cells have no children, so a valid parent gives 0.
    return parent.isValid() || !m_data ? 0 : m_data->RecordCount();
}

int TMemDataModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TMemDataModel::data(const QModelIndex& index, int role) const {
    if (!m_data || !index.isValid() || index.row() >= m_data->RecordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case Qt::BackgroundRole: {
        const QColor& c = ColumnAt(index.column()).colour;
        // An empty variant leaves the background to the view.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TMemDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return ColumnAt(section).title;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

} // namespace vendaria
