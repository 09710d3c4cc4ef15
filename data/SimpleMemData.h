#pragma once
// TSimpleMemData: an in-memory result set. Typed columns stored column by column (numbers
// in arrays of their own width, texts in one shared buffer), case-insensitive column
// look-up, a sort order and a record filter that change only the visible order, and a
// cursor over the visible rows. Search results are copied here and shown in the grids.

#include "data/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vendaria {

class TSimpleManager;
class TSimpleQuery;

class TSimpleMemData {
public:
    struct FieldDef {
        std::string name;
        DataType type = DataType::Unknown;
        int size = 0;
    };
    struct SortKey {
        int field = 0;
        bool descending = false;
        bool ignoreCase = false; // texts compared upper-cased (Cyrillic included)
    };
    using RecordFilter = std::function<bool(const TSimpleMemData&, int row)>;

    explicit TSimpleMemData(std::string name = {});
    TSimpleMemData(const TSimpleMemData&) = delete;
    TSimpleMemData& operator=(const TSimpleMemData&) = delete;

    const std::string& Name() const { return m_name; }
    // Gives the object back to the manager that made it (which frees it).
    void Release();

    // Structure.
    int AddField(const std::string& name, DataType type, int size = 0);
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldDef& Field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    int FieldIndex(const std::string& name) const; // case-insensitive; -1 when absent
    int FieldIndexOrThrow(const std::string& name) const;
    void ClearFields(); // removes rows and columns

    // Rows (storage order). Values are converted to the column's type when set.
    int RowCount() const { return m_rows; }
    int AppendRow(); // a row of nulls; returns its storage index
    void SetValue(int row, int field, const Value& value);
    void SetNull(int row, int field);
    Value GetValue(int row, int field) const;
    bool IsNull(int row, int field) const;
    std::string_view Text(int row, int field) const; // text and blob columns
    std::int64_t Int(int row, int field) const;      // integer, boolean, date and time columns
    double Float(int row, int field) const;
    void DeleteRow(int row);
    void ClearRows(); // keeps the columns

    // Copies a query's open result from its current row to the end. When this set has fewer
    // than two columns it first takes the query's structure; otherwise columns are matched
    // by name and the others stay null.
    void LoadFrom(TSimpleQuery& query);
    // Copies at most maxRows rows of the query's open result and leaves it on the next row,
    // for a result shown while it is still being fetched; returns the rows copied. The first
    // batch into an empty set takes the query's structure like LoadFrom. New rows join the
    // visible order (at the end, unless a sort is set).
    int LoadFrom(TSimpleQuery& query, int maxRows);
    void CopyStructureFrom(const TSimpleMemData& other);
    void AppendFrom(const TSimpleMemData& other); // rows of another set, columns matched by name

    // Visible order: sort and filter (storage is untouched).
    void SortBy(std::vector<SortKey> keys);
    void SetFilter(RecordFilter filter);
    void ClearFilter() { SetFilter(nullptr); }
    bool Filtered() const { return static_cast<bool>(m_filter); }
    // A second record filter beside the program's own, used by a grid for its column filters:
    // a row is visible when it passes both. Setting one never touches the other.
    void SetGridFilter(RecordFilter filter);
    void ClearGridFilter() { SetGridFilter(nullptr); }
    bool GridFiltered() const { return static_cast<bool>(m_gridFilter); }
    int RecordCount() const { return static_cast<int>(m_view.size()); }
    int ViewRow(int position) const { return m_view.at(static_cast<size_t>(position)); }

    // Cursor over the visible rows.
    void First() { m_pos = 0; }
    void Next() {
        if (m_pos < RecordCount())
            ++m_pos;
    }
    void Last() { m_pos = RecordCount() == 0 ? 0 : RecordCount() - 1; }
    bool Eof() const { return m_pos >= RecordCount(); }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return m_pos; } // 0-based visible position
    void MoveTo(int position) { m_pos = position; }
    int CurrentRow() const { return Eof() ? -1 : ViewRow(m_pos); }
    Value FieldValue(const std::string& name) const; // value at the cursor (null at the end)

    // Memory held for the rows, and the plain size of the data it holds.
    std::size_t MemoryUsage() const;
    std::size_t RawDataSize() const;
    // Releases spare capacity after loading.
    void Compact();

private:
    friend class TSimpleManager;

    enum class Storage : std::uint8_t { Int32, Int64, Double, Text };
    struct Column {
        Storage storage = Storage::Text;
        std::vector<std::int32_t> i32;
        std::vector<std::int64_t> i64;
        std::vector<double> f64;
        std::vector<std::uint32_t> offset; // text: start in m_pool... per column pool below
        std::vector<std::uint32_t> length;
        std::string pool;
        std::vector<std::uint8_t> null; // 1: null
    };
    static Storage storageFor(DataType type);
    void appendCell(Column& c);
    void takeStructureFrom(TSimpleQuery& query);
    int copyRows(TSimpleQuery& query, int maxRows);
    void rebuildView();
    bool passes(int row) const;
    int compareRows(int a, int b) const;
    void setText(Column& c, int row, std::string_view text);

    TSimpleManager* m_manager = nullptr;
    std::string m_name;
    std::vector<FieldDef> m_fields;
    std::vector<Column> m_columns;
    std::unordered_map<std::string, int> m_index; // upper-case name -> field
    int m_rows = 0;
    std::vector<int> m_view;
    std::vector<SortKey> m_sort;
    std::vector<std::vector<std::string>>
        m_sortUpper; // per sort key: upper-cased texts by row, while sorting
    RecordFilter m_filter;
    RecordFilter m_gridFilter;
    int m_pos = 0;
};

} // namespace vendaria
