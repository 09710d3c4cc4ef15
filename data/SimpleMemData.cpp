/*
 * Keeps rows in per-column arrays, where one storage row number indexes the cell arrays and null
 * flags of each column, while m_view lists the storage rows that are visible, in display order.
 * Rows come in one at a time through AppendRow and SetValue, or in bulk through copyRows, and both
 * paths must leave one cell per column for each row counted in m_rows. Filters and sort keys take
 * effect when rebuildView writes m_view again; changing a cell does not trigger that. The cursor
 * m_pos is a position in m_view, so it has to go through ViewRow before it can address a cell.
 */
#include "data/SimpleMemData.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "foundation/TextUtils.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>

namespace vendaria {

namespace {
// Works byte by byte, and the result serves as the look-up key in m_index, so adding and finding a
// field must both go through it. The cast to unsigned char is needed because toupper is undefined
// for negative values other than EOF.
std::string upperAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives the size RawDataSize counts for a non-text value, which can differ from the bytes stored:
// a SmallInt counts as 2 although its cell is an int32. The default covers the 8-byte types; text
// columns are measured by length instead.
std::size_t plainSize(DataType type) {
    switch (type) {
    case DataType::SmallInt:
        return 2;
    case DataType::Integer:
    case DataType::Date:
        return 4;
    case DataType::Boolean:
        return 1;
    default:
        return 8;
    }
}

// Counts capacity rather than size, so spare room left by push_back is part of the result until
// Compact gives it up.
template <typename T> std::size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}
} // namespace

TSimpleMemData::TSimpleMemData(std::string name) : m_name(upperAscii(std::move(name))) {}

// Without a manager this does nothing, so an object created directly stays with its holder. After
// a real release the pointer must not be used again.
void TSimpleMemData::Release() {
    if (m_manager)
        m_manager->Release(this);
}

// Several types share one storage, so the storage alone does not tell what a number means: an
// int32 may be a day count, a flag or an integer. Types not listed, Blob among them, are kept as
// bytes in the text pool.
TSimpleMemData::Storage TSimpleMemData::storageFor(DataType type) {
    switch (type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Boolean:
    case DataType::Date:
        return Storage::Int32;
    case DataType::LargeInt:
    case DataType::DateTime:
    case DataType::Time:
        return Storage::Int64;
    case DataType::Float:
        return Storage::Double;
    default:
        return Storage::Text;
    }
}

// The new field gets the same index in m_fields and m_columns, and m_index maps its upper-cased
// name to that index. A name differing only in ASCII case counts as a duplicate and throws before
// anything is changed.
int TSimpleMemData::AddField(const std::string& name, DataType type, int size) {
    std::string key = upperAscii(name);
    if (m_index.count(key))
        throw ESimpleManager("Полето " + name + " вече съществува в " + m_name);
    m_fields.push_back({name, type, size});
    Column c;
    c.storage = storageFor(type);
    // Rows that already exist need a cell in the new column, or its arrays would be shorter than
    // m_rows. With 3 rows stored, the column starts with 3 nulls.
    for (int r = 0; r < m_rows; ++r)
        appendCell(c);
    m_columns.push_back(std::move(c));
    int index = static_cast<int>(m_fields.size()) - 1;
    m_index.emplace(std::move(key), index);
    return index;
}

int TSimpleMemData::FieldIndex(const std::string& name) const {
    auto it = m_index.find(upperAscii(name));
    return it == m_index.end() ? -1 : it->second;
}

int TSimpleMemData::FieldIndexOrThrow(const std::string& name) const {
    int i = FieldIndex(name);
    if (i < 0)
        throw ESimpleQueryNoField("Не е намерено поле " + name + " в " + m_name + "!!!");
    return i;
}

// Sort keys hold field indexes, so they go together with the columns. The two record filters stay
// set and will be asked about rows of the next structure.
void TSimpleMemData::ClearFields() {
    m_fields.clear();
    m_columns.clear();
    m_index.clear();
    m_rows = 0;
    m_view.clear();
    m_sort.clear();
    m_pos = 0;
}

// Adds a zero placeholder and marks it null. Storing a real value later overwrites the placeholder
// and clears the flag.
void TSimpleMemData::appendCell(Column& c) {
    switch (c.storage) {
    case Storage::Int32:
        c.i32.push_back(0);
        break;
    case Storage::Int64:
        c.i64.push_back(0);
        break;
    case Storage::Double:
        c.f64.push_back(0);
        break;
    case Storage::Text:
        c.offset.push_back(0);
        c.length.push_back(0);
        break;
    }
    c.null.push_back(1);
}

// The filters see the row while all its cells are still null, and SetValue does not ask them
// again. A caller that fills rows under a filter needs a rebuildView afterwards, as AppendFrom
// does.
int TSimpleMemData::AppendRow() {
    for (auto& c : m_columns)
        appendCell(c);
    int row = m_rows++;
    if (passes(row))
        m_view.push_back(row); // appended rows come last until the next sort
    return row;
}

// New text goes to the end of the pool and the cell is pointed at it; the bytes of an earlier text
// stay behind unused. With a pool of "abc", storing "de" gives offset 3 and length 2.
void TSimpleMemData::setText(Column& c, int row, std::string_view text) {
    // Offsets and lengths are 32-bit, so the pool may not grow past what they can address.
    if (c.pool.size() + text.size() > UINT32_MAX)
        throw ESimpleManager("Данните в паметта са твърде много.");
    c.offset[static_cast<size_t>(row)] = static_cast<std::uint32_t>(c.pool.size());
    c.length[static_cast<size_t>(row)] = static_cast<std::uint32_t>(text.size());
    c.pool.append(text);
}

void TSimpleMemData::SetValue(int row, int field, const Value& value) {
    if (row < 0 || row >= m_rows)
        throw ESimpleManager("Невалиден ред " + std::to_string(row) + " в " + m_name);
    Column& c = m_columns.at(static_cast<size_t>(field));
    auto r = static_cast<size_t>(row);
    // Only the flag changes for a null. The old number or offset stays in its array, which is why
    // readers must test the flag before using the cell.
    if (value.isNull()) {
        c.null[r] = 1;
        return;
    }
    DataType type = m_fields[static_cast<size_t>(field)].type;
    switch (c.storage) {
    case Storage::Int32:
        // A Date is stored as its day count, while the other Int32 types take the integer value
        // narrowed to 32 bits.
        c.i32[r] = type == DataType::Date ? value.asDate().days : static_cast<std::int32_t>(value.asInt());
        break;
    case Storage::Int64:
        c.i64[r] = type == DataType::DateTime ? value.asDateTime().micros
                   : type == DataType::Time   ? value.asTime().micros
                                              : value.asInt();
        break;
    case Storage::Double:
        c.f64[r] = value.asFloat();
        break;
    case Storage::Text:
        // Text and blob values keep their bytes as they are; a number or date put into a text
        // column is first turned into its string form.
        if (isTextType(value.type()) || value.type() == DataType::Blob)
            setText(c, row, value.bytes());
        else
            setText(c, row, value.asString());
        break;
    }
    // Cleared last, so a cell that was null stays null when a conversion above throws.
    c.null[r] = 0;
}

void TSimpleMemData::SetNull(int row, int field) {
    m_columns.at(static_cast<size_t>(field)).null.at(static_cast<size_t>(row)) = 1;
}

bool TSimpleMemData::IsNull(int row, int field) const {
    return m_columns.at(static_cast<size_t>(field)).null.at(static_cast<size_t>(row)) != 0;
}

// Returns a view into the column's pool, not a copy. It holds only until the pool changes or
// moves, for example through SetValue on that column, a load, Compact or ClearRows. Null cells and
// non-text columns give an empty view, so use IsNull to tell a null from an empty text.
std::string_view TSimpleMemData::Text(int row, int field) const {
    const Column& c = m_columns.at(static_cast<size_t>(field));
    auto r = static_cast<size_t>(row);
    if (c.storage != Storage::Text || c.null.at(r))
        return {};
    return std::string_view(c.pool).substr(c.offset[r], c.length[r]);
}

// A null reads as 0, so callers that care must ask IsNull. Dates come back as days and times as
// microseconds, the raw stored numbers.
std::int64_t TSimpleMemData::Int(int row, int field) const {
    const Column& c = m_columns.at(static_cast<size_t>(field));
    auto r = static_cast<size_t>(row);
    if (c.null.at(r))
        return 0;
    switch (c.storage) {
    case Storage::Int32:
        return c.i32[r];
    case Storage::Int64:
        return c.i64[r];
    case Storage::Double:
        // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(c.f64[r]);
    case Storage::Text:
        return GetValue(row, field).asInt();
    }
    return 0;
}

// Follows the same rules as Int: null reads as 0, and a text cell is converted through a temporary
// Value.
double TSimpleMemData::Float(int row, int field) const {
    const Column& c = m_columns.at(static_cast<size_t>(field));
    auto r = static_cast<size_t>(row);
    if (c.null.at(r))
        return 0;
    switch (c.storage) {
    case Storage::Int32:
        return c.i32[r];
    case Storage::Int64:
        return static_cast<double>(c.i64[r]);
    case Storage::Double:
        return c.f64[r];
    case Storage::Text:
        return GetValue(row, field).asFloat();
    }
    return 0;
}

// Chooses by declared type rather than storage, because Date, Boolean and Integer share the int32
// array and only the type tells them apart. AddField derives the storage from the same type, so
// the array read here is the one that was filled.
Value TSimpleMemData::GetValue(int row, int field) const {
    const Column& c = m_columns.at(static_cast<size_t>(field));
    DataType type = m_fields[static_cast<size_t>(field)].type;
    auto r = static_cast<size_t>(row);
    if (c.null.at(r))
        return Value::null(type);
    switch (type) {
    case DataType::Date:
        return Value(Date{c.i32[r]});
    case DataType::DateTime:
        return Value(DateTime{c.i64[r]});
    case DataType::Time:
        return Value(Time{c.i64[r]});
    case DataType::Boolean:
        return Value(c.i32[r] != 0);
    case DataType::Float:
        return Value(c.f64[r]);
    case DataType::SmallInt:
    case DataType::Integer:
        return Value::integer(c.i32[r], type);
    case DataType::LargeInt:
        return Value::integer(c.i64[r], type);
    case DataType::Blob:
        return Value::blob(std::string(Text(row, field)));
    default:
        // The text is copied out of the pool, so the Value outlives later changes to the column.
        // An Unknown column type is reported as String.
        return Value::text(std::string(Text(row, field)),
                           type == DataType::Unknown ? DataType::String : type);
    }
}

// A row out of range is ignored. Later rows move down by one, so storage indexes held by a caller
// go stale: after deleting row 1 of 0 to 3, old rows 2 and 3 are 1 and 2. The deleted text's bytes
// stay in the pool.
void TSimpleMemData::DeleteRow(int row) {
    if (row < 0 || row >= m_rows)
        return;
    auto r = static_cast<std::ptrdiff_t>(row);
    for (auto& c : m_columns) {
        switch (c.storage) {
        case Storage::Int32:
            c.i32.erase(c.i32.begin() + r);
            break;
        case Storage::Int64:
            c.i64.erase(c.i64.begin() + r);
            break;
        case Storage::Double:
            c.f64.erase(c.f64.begin() + r);
            break;
        case Storage::Text:
            c.offset.erase(c.offset.begin() + r);
            c.length.erase(c.length.begin() + r);
            break;
        }
        c.null.erase(c.null.begin() + r);
    }
    --m_rows;
    // m_view still holds the old numbering at this point and has to be made again.
    rebuildView();
}

// Replacing each column with a fresh one lets go of the vectors' memory, which clear() would keep.
// The storage kind must be carried over, since a new Column defaults to Text. Sort keys and
// filters remain.
void TSimpleMemData::ClearRows() {
    for (auto& c : m_columns) {
        Column fresh;
        fresh.storage = c.storage;
        c = std::move(fresh);
    }
    m_rows = 0;
    m_view.clear();
    m_pos = 0;
}

void TSimpleMemData::LoadFrom(TSimpleQuery& query) {
    if (!query.Active())
        throw ESimpleQueryNoQuery("Няма активна заявка!!!");
    // Taking the structure clears the set, so rows held in fewer than two columns are dropped
    // here. With two or more columns, the new rows are added after the existing ones.
    if (FieldCount() < 2)
        takeStructureFrom(query);
    copyRows(query, std::numeric_limits<int>::max());
    Compact();
    rebuildView();
}

int TSimpleMemData::LoadFrom(TSimpleQuery& query, int maxRows) {
    if (!query.Active())
        throw ESimpleQueryNoQuery("Няма активна заявка!!!");
    // Only the first batch of a load takes the structure; later ones append to it.
    if (FieldCount() < 2 && m_rows == 0)
        takeStructureFrom(query);
    const int first = m_rows;
    const int copied = copyRows(query, maxRows);
    // A sort can place new rows anywhere, so the whole order is made again. Without one, only the
    // new rows are tested: with 100 rows present and 50 copied, that is rows 100 to 149.
    if (!m_sort.empty()) {
        rebuildView();
    } else {
        for (int r = first; r < m_rows; ++r)
            if (passes(r))
                m_view.push_back(r);
    }
    return copied;
}

// A repeated column name is skipped because AddField would throw on it. Columns of Unknown type
// become String.
void TSimpleMemData::takeStructureFrom(TSimpleQuery& query) {
    ClearFields();
    for (const auto& col : query.Columns())
        if (FieldIndex(col.name) < 0)
            AddField(col.name, col.type == DataType::Unknown ? DataType::String : col.type, col.size);
}

int TSimpleMemData::copyRows(TSimpleQuery& query, int maxRows) {
    const auto& cols = query.Columns();
    // Destination column of each source column (-1: not copied), and whether the value
    // can be moved without conversion. A name the result repeats fills its column once,
    // from its first occurrence; a second one would put two cells in one row.
    std::vector<int> target(cols.size(), -1);
    std::vector<bool> direct(cols.size(), false);
    std::vector<bool> filled(m_columns.size(), false);
    for (size_t i = 0; i < cols.size(); ++i) {
        int f = FieldIndex(cols[i].name);
        if (f < 0 || filled[static_cast<size_t>(f)])
            continue;
        filled[static_cast<size_t>(f)] = true;
        target[i] = f;
        // Equal storage is not enough to skip conversion: Date and Integer are both Int32, and
        // DateTime and Time both Int64, yet their numbers mean different things. Such pairs go
        // through SetValue, while two integer types or two text types of equal storage are copied
        // straight.
        direct[i] = storageFor(cols[i].type) == m_columns[static_cast<size_t>(f)].storage &&
                    (cols[i].type == m_fields[static_cast<size_t>(f)].type ||
                     (isIntegerType(cols[i].type) && isIntegerType(m_fields[static_cast<size_t>(f)].type)) ||
                     (isTextType(cols[i].type) && isTextType(m_fields[static_cast<size_t>(f)].type)));
    }
    // Columns of this set that the query does not fill get a null in every new row.
    std::vector<size_t> unfilled;
    for (size_t f = 0; f < m_columns.size(); ++f)
        if (!filled[f])
            unfilled.push_back(f);
    DriverStatement* stmt = query.Statement();
    int copied = 0;
    for (; copied < maxRows && !query.Eof(); query.Next()) {
        // Counted before the cells exist, because SetValue below rejects a row that is not under
        // m_rows.
        int row = m_rows++;
        ++copied;
        for (size_t f : unfilled)
            appendCell(m_columns[f]);
        for (size_t i = 0; i < cols.size(); ++i) {
            int f = target[i];
            if (f < 0)
                continue;
            Column& c = m_columns[static_cast<size_t>(f)];
            if (stmt->isNull(i)) {
                appendCell(c);
                continue;
            }
            // SetValue overwrites an existing cell, so a null one is appended first; SetValue then
            // clears its flag.
            if (!direct[i]) {
                appendCell(c);
                SetValue(row, f, stmt->value(i));
                continue;
            }
            switch (c.storage) {
            case Storage::Int32:
                c.i32.push_back(cols[i].type == DataType::Date ? stmt->value(i).asDate().days
                                                               : static_cast<std::int32_t>(stmt->getInt(i)));
                break;
            case Storage::Int64:
                c.i64.push_back(cols[i].type == DataType::LargeInt ? stmt->getInt(i)
                                : cols[i].type == DataType::Time   ? stmt->value(i).asTime().micros
                                                                   : stmt->value(i).asDateTime().micros);
                break;
            case Storage::Double:
                c.f64.push_back(stmt->getFloat(i));
                break;
            case Storage::Text: {
                std::string_view text = stmt->getText(i);
                if (c.pool.size() + text.size() > UINT32_MAX)
                    throw ESimpleManager("Данните в паметта са твърде много.");
                c.offset.push_back(static_cast<std::uint32_t>(c.pool.size()));
                c.length.push_back(static_cast<std::uint32_t>(text.size()));
                c.pool.append(text);
                break;
            }
            }
            // Completes the cell pushed directly above. The null and converted paths skip this
            // line because appendCell has already added their flag.
            c.null.push_back(0);
        }
    }
    return copied;
}

void TSimpleMemData::CopyStructureFrom(const TSimpleMemData& other) {
    ClearFields();
    for (const auto& f : other.m_fields)
        AddField(f.name, f.type, f.size);
}

// Walks the other set's visible rows in their visible order, so rows its filters hide are not
// copied. Fields without a match here are skipped, and columns without a source stay null.
void TSimpleMemData::AppendFrom(const TSimpleMemData& other) {
    // Appending a set to itself would add rows to the very list the loop is walking.
    if (&other == this)
        throw ESimpleManager("Невалидна дестинация за " + m_name);
    if (FieldCount() < 2)
        CopyStructureFrom(other);
    std::vector<int> target(other.m_fields.size(), -1);
    for (size_t i = 0; i < other.m_fields.size(); ++i)
        target[i] = FieldIndex(other.m_fields[i].name);
    for (int pos = 0; pos < other.RecordCount(); ++pos) {
        int src = other.ViewRow(pos);
        int row = AppendRow();
        for (size_t i = 0; i < target.size(); ++i)
            if (target[i] >= 0)
                SetValue(row, target[i], other.GetValue(src, static_cast<int>(i)));
    }
    // AppendRow tested each row before its values were set, so the filters and the sort are
    // applied again now.
    rebuildView();
}

// Tries the sort keys in order and lets the first difference decide. Zero means equal on all keys,
// which leaves the order to the stable sort.
int TSimpleMemData::compareRows(int a, int b) const {
    for (std::size_t k = 0; k < m_sort.size(); ++k) {
        const SortKey& key = m_sort[k];
        const Column& c = m_columns.at(static_cast<size_t>(key.field));
        auto ra = static_cast<size_t>(a);
        auto rb = static_cast<size_t>(b);
        int result = 0;
        bool na = c.null[ra];
        bool nb = c.null[rb];
        if (na || nb) {
            result = na == nb ? 0 : (na ? -1 : 1); // nulls first
        } else {
            switch (c.storage) {
            case Storage::Int32:
                // Two comparisons give -1, 0 or 1 without the overflow a subtraction could cause
                // for values far apart.
                result = (c.i32[ra] > c.i32[rb]) - (c.i32[ra] < c.i32[rb]);
                break;
            case Storage::Int64:
                result = (c.i64[ra] > c.i64[rb]) - (c.i64[ra] < c.i64[rb]);
                break;
            case Storage::Double:
                result = (c.f64[ra] > c.f64[rb]) - (c.f64[ra] < c.f64[rb]);
                break;
            case Storage::Text: {
                // The upper-cased copies exist only while rebuildView sorts, and only for text
                // keys that ignore case. Other text keys compare the stored bytes.
                const bool upper = k < m_sortUpper.size() && !m_sortUpper[k].empty();
                int cmp = upper ? m_sortUpper[k][ra].compare(m_sortUpper[k][rb])
                                : Text(a, key.field).compare(Text(b, key.field));
                result = (cmp > 0) - (cmp < 0);
                break;
            }
            }
        }
        // Descending turns the null result round as well, so nulls come last under such a key.
        if (result != 0)
            return key.descending ? -result : result;
    }
    return 0;
}

// Starts from the rows that pass, in storage order, then sorts them. The filters run while m_view
// is only partly filled, so they should read cells by the row they are given, not through the
// cursor or RecordCount.
void TSimpleMemData::rebuildView() {
    m_view.clear();
    m_view.reserve(static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        if (passes(r))
            m_view.push_back(r);
    if (!m_sort.empty()) {
        // Upper-cased once per row rather than once per comparison.
        m_sortUpper.assign(m_sort.size(), {});
        for (std::size_t k = 0; k < m_sort.size(); ++k) {
            const SortKey& key = m_sort[k];
            if (!key.ignoreCase || m_columns.at(static_cast<size_t>(key.field)).storage != Storage::Text)
                continue;
            m_sortUpper[k].reserve(static_cast<size_t>(m_rows));
            // Covers hidden rows too, because compareRows looks texts up by storage row and not by
            // visible position.
            for (int r = 0; r < m_rows; ++r)
                m_sortUpper[k].push_back(UpperCase(Text(r, key.field)));
        }
        // Stability keeps rows with equal keys in storage order, so repeated rebuilds give the
        // same result.
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](int a, int b) { return compareRows(a, b) < 0; });
        m_sortUpper.clear();
    }
    // The cursor keeps its position number, not its row. If it stood at 7 and 5 rows remain
    // visible, it becomes 5, which is Eof.
    if (m_pos > RecordCount())
        m_pos = RecordCount();
}

void TSimpleMemData::SortBy(std::vector<SortKey> keys) {
    // Checked before m_sort is replaced, so a bad key leaves the earlier order in force. An empty
    // list passes and returns the view to storage order.
    for (const auto& k : keys)
        if (k.field < 0 || k.field >= FieldCount())
            throw ESimpleManager("Невалидно поле за сортиране в " + m_name);
    m_sort = std::move(keys);
    rebuildView();
    m_pos = 0;
}

// A filter that is not set lets the row through. The grid filter is not called for a row the first
// filter has rejected.
bool TSimpleMemData::passes(int row) const {
    return (!m_filter || m_filter(*this, row)) && (!m_gridFilter || m_gridFilter(*this, row));
}

void TSimpleMemData::SetFilter(RecordFilter filter) {
    m_filter = std::move(filter);
    rebuildView();
    m_pos = 0;
}

void TSimpleMemData::SetGridFilter(RecordFilter filter) {
    m_gridFilter = std::move(filter);
    rebuildView();
    m_pos = 0;
}

// The name is looked up before the cursor is tested, so an unknown field throws even at the end of
// the rows.
Value TSimpleMemData::FieldValue(const std::string& name) const {
    int f = FieldIndexOrThrow(name);
    if (Eof())
        return Value::null(m_fields[static_cast<size_t>(f)].type);
    return GetValue(CurrentRow(), f);
}

// Adds up reserved capacity of the view and the cell arrays, including pool bytes no cell uses any
// more. Field definitions and the name index are left out.
std::size_t TSimpleMemData::MemoryUsage() const {
    std::size_t total = bytesOf(m_view);
    for (const auto& c : m_columns)
        total += bytesOf(c.i32) + bytesOf(c.i64) + bytesOf(c.f64) + bytesOf(c.offset) + bytesOf(c.length) +
                 c.pool.capacity() + c.null.capacity();
    return total;
}

// Counts non-null cells in all stored rows, hidden ones included. An Integer column with 3 rows,
// one of them null, adds 8 bytes; text adds its current length, so replaced texts do not count.
std::size_t TSimpleMemData::RawDataSize() const {
    std::size_t total = 0;
    for (size_t f = 0; f < m_columns.size(); ++f) {
        const Column& c = m_columns[f];
        if (c.storage == Storage::Text) {
            for (int r = 0; r < m_rows; ++r)
                if (!c.null[static_cast<size_t>(r)])
                    total += c.length[static_cast<size_t>(r)];
        } else {
            for (int r = 0; r < m_rows; ++r)
                if (!c.null[static_cast<size_t>(r)])
                    total += plainSize(m_fields[f].type);
        }
    }
    return total;
}

// The requests are non-binding and may move the buffers, which ends the life of views returned by
// Text. Replaced texts stay in the pool, since offsets are not rewritten.
void TSimpleMemData::Compact() {
    for (auto& c : m_columns) {
        c.i32.shrink_to_fit();
        c.i64.shrink_to_fit();
        c.f64.shrink_to_fit();
        c.offset.shrink_to_fit();
        c.length.shrink_to_fit();
        c.pool.shrink_to_fit();
        c.null.shrink_to_fit();
    }
}

} // namespace vendaria
