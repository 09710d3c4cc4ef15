// The in-memory result set: typed columns, look-up by name, sort and filter views.

#include "data/SimpleExceptions.h"
#include "data/SimpleMemData.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {
// Rows go in out of ID order, so storage rows 0 to 3 hold IDs 3, 1, 2 and 4. IDs 1 and 2 share the
// amount 7, which gives the sort tests a tie to break.
void fill(TSimpleMemData& m) {
    m.AddField("ID", DataType::Integer);
    m.AddField("Name", DataType::String, 40);
    m.AddField("Amount", DataType::Float);
    m.AddField("Issued", DataType::Date);
    struct Row {
        int id;
        const char* name;
        double amount;
        int day;
    } rows[] = {{3, "Петров", 12.5, 3}, {1, "Иванов", 7, 1}, {2, "Агов", 7, 2}, {4, nullptr, 0.25, 4}};
    for (const auto& r : rows) {
        int row = m.AppendRow();
        m.SetValue(row, 0, Value(r.id));
        // Skipping the call leaves the cell null; it is later checked as row 3, column 1.
        if (r.name)
            m.SetValue(row, 1, Value(r.name));
        m.SetValue(row, 2, Value(r.amount));
        m.SetValue(row, 3, Value(Date::fromYmd(2026, 5, r.day)));
    }
}
// Walks the cursor from First to Eof, so the result follows the current sort and filters, not
// storage order. It moves the set's cursor, hence the non-const reference.
std::vector<std::int64_t> ids(TSimpleMemData& m) {
    std::vector<std::int64_t> out;
    for (m.First(); !m.Eof(); m.Next())
        out.push_back(m.FieldValue("id").asInt());
    return out;
}
} // namespace

TEST(MemData, TypedColumnsAndLookup) {
    TSimpleMemData m("results");
    EXPECT_EQ(m.Name(), "RESULTS");
    fill(m);
    EXPECT_EQ(m.FieldIndex("NAME"), 1);
    EXPECT_EQ(m.FieldIndex("name"), 1);
    EXPECT_EQ(m.FieldIndex("missing"), -1);
    EXPECT_THROW(m.FieldIndexOrThrow("missing"), ESimpleQueryNoField);
    // Names collide regardless of case: ID already exists, and a different type makes no
    // difference.
    EXPECT_THROW(m.AddField("id", DataType::String), ESimpleManager);
    EXPECT_EQ(m.GetValue(0, 1).asString(), "Петров");
    EXPECT_TRUE(m.IsNull(3, 1));
    // A null cell still reports its column's type.
    EXPECT_EQ(m.GetValue(3, 1).type(), DataType::String);
    EXPECT_DOUBLE_EQ(m.Float(0, 2), 12.5);
    EXPECT_EQ(m.GetValue(1, 3).asDate(), Date::fromYmd(2026, 5, 1));
    // Values are converted to the column's type.
    m.SetValue(0, 0, Value("42"));
    EXPECT_EQ(m.Int(0, 0), 42);
    m.SetValue(0, 1, Value(17));
    EXPECT_EQ(m.Text(0, 1), "17");
}

TEST(MemData, SortAndFilterChangeOnlyTheView) {
    TSimpleMemData m;
    fill(m);
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{3, 1, 2, 4}));
    // Amount 0.25 puts ID 4 first and 12.5 puts ID 3 last. The tie at 7 goes to the name,
    // descending, so Иванов (1) precedes Агов (2).
    m.SortBy({{2, false}, {1, true}}); // amount, then name descending
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{4, 1, 2, 3}));
    m.SortBy({{1, false}}); // nulls first, then by text
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{4, 2, 1, 3}));
    // The filter leaves the sort by name in force: 2, 1 rather than the storage order 1, 2.
    m.SetFilter([](const TSimpleMemData& d, int row) { return d.Float(row, 2) == 7; });
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(m.RowCount(), 4);
    m.ClearFilter();
    EXPECT_EQ(m.RecordCount(), 4);
    // The argument is a storage index, not a view position: row 0 is ID 3, though it stands last
    // in the view.
    m.DeleteRow(0);
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{4, 2, 1}));
    EXPECT_THROW(m.SortBy({{9, false}}), ESimpleManager);
}

TEST(MemData, GridFilterChainsWithTheProgramFilter) {
    TSimpleMemData m;
    fill(m);
    m.SetFilter([](const TSimpleMemData& d, int row) { return d.Int(row, 0) != 4; });
    m.SetGridFilter([](const TSimpleMemData& d, int row) { return d.Float(row, 2) == 7; });
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(m.Filtered());
    EXPECT_TRUE(m.GridFiltered());
    // Each slot changes alone; a new row must pass both.
    m.SetFilter([](const TSimpleMemData& d, int row) { return d.Int(row, 0) != 1; });
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{2}));
    int row = m.AppendRow();
    m.SetValue(row, 0, Value(5));
    EXPECT_EQ(m.RecordCount(), 1); // appended as null amount: fails the grid filter
    m.ClearGridFilter();
    EXPECT_FALSE(m.GridFiltered());
    // Storage order again, with ID 1 still held back by the program filter.
    EXPECT_EQ(ids(m), (std::vector<std::int64_t>{3, 2, 4, 5}));
    m.ClearFilter();
    EXPECT_FALSE(m.Filtered());
    EXPECT_EQ(m.RecordCount(), 5);
}

TEST(MemData, CopiesBetweenSetsByName) {
    TSimpleMemData a;
    fill(a);
    TSimpleMemData b;
    b.AddField("NAME", DataType::String);
    b.AddField("ID", DataType::LargeInt);
    b.AddField("EXTRA", DataType::String);
    // AppendFrom copies in view order: with this sort b's row 0 is ID 1, while storage row 0 of a
    // is ID 3.
    a.SortBy({{0, false}});
    b.AppendFrom(a);
    ASSERT_EQ(b.RowCount(), 4);
    EXPECT_EQ(b.Int(0, 1), 1);
    EXPECT_EQ(b.Text(0, 0), "Иванов");
    EXPECT_TRUE(b.IsNull(0, 2));

    TSimpleMemData c; // fewer than two fields: takes the source's structure
    c.AppendFrom(a);
    EXPECT_EQ(c.FieldCount(), 4);
    EXPECT_EQ(c.RowCount(), 4);
    EXPECT_GT(c.RawDataSize(), 0u);
}
