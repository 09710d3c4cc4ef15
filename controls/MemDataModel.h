#pragma once
// TMemDataModel: a Qt table model over the visible rows of a TSimpleMemData. Its columns name
// fields of the data set, each with a title and an optional background colour. It reads a
// cell only when asked, so a view reads only the rows it shows.

#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleMemData;

class TMemDataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        int field = 0;
        QString title;
        QColor colour; // invalid: the view's own
    };

    explicit TMemDataModel(QObject* parent = nullptr);
    ~TMemDataModel() override;

    // The data set shown; every field becomes a column titled with its name. The data set
    // must outlive the model or be replaced first.
    void SetData(TSimpleMemData* data);
    TSimpleMemData* Data() const { return m_data; }
    void ClearColumns();
    int AddColumn(const std::string& fieldName, const QString& title);
    int AddColumn(int field, const QString& title);
    const Column& ColumnAt(int column) const { return m_columns.at(static_cast<size_t>(column)); }
    void SetColumnTitle(int column, const QString& title);
    void SetColumnColour(int column, const QColor& colour);
    int FieldOf(int column) const { return ColumnAt(column).field; }

    // The text a cell shows: texts as they are, dates as dd.mm.yyyy (also a moment at midnight),
    // numbers with ".".
    QString DisplayText(int position, int column) const;
    static QString DisplayText(const TSimpleMemData& data, int row, int field);

    // The data set's rows or visible order changed (sort, filter): the view starts again.
    void ViewChanged();
    // The data set was loaded anew: the view starts again and Reopened() is sent, on which
    // a grid drops its column filters.
    void Reload();
    // Rows joined the end of the visible order (a result still being fetched): the view grows
    // by the rows it has not seen and keeps its place.
    void RowsAppended();

    // How many cell texts were read (to check that views read only what they show).
    quint64 Reads() const { return m_reads; }
    void ResetReads() { m_reads = 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void Reopened();

private:
    TSimpleMemData* m_data = nullptr;
    std::vector<Column> m_columns;
    mutable quint64 m_reads = 0;
    int m_seenRows = 0; // the rows the view was last told of
};

} // namespace vendaria
