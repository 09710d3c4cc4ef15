// The record search: exact and partial matching, with and without clear texts, the start
// record, wrapping round to the rows before it, and the current record it leaves behind.

#include "registers/windows/FindNext.h"

#include "data/SimpleMemData.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Searches a small table in memory and checks both the row returned and the record left current.
// Every test starts from these six rows, whose ID equals their row number, so an expected result
// can be read off the list of texts. The first test runs a table of cases in stored order, the
// second reverses the order to tell positions from rows.
void fill(TSimpleMemData& data) {
    data.AddField("ID", DataType::Integer);
    data.AddField("TEXT", DataType::String);
    for (const char* text : {"ул. Витоша", "Раковски", "витоша", "бул. Витошка", "", "РАКОВСКИ"}) {
        const int row = data.AppendRow();
        data.SetValue(row, 0, Value(std::int64_t{row}));
        // The empty text leaves row 4 without a value, so searches have to pass over such a field
        // too.
        if (*text)
            data.SetValue(row, 1, Value(text));
    }
}

} // namespace

TEST(FindNext, MatchesFromTheStartRecordAndWraps) {
    struct Case {
        const char* what;
        int from;
        FindNextOptions options;
        const char* text;
        // The record number found, or -1.
        int expected;
    };
    // Clear texts lose blanks and stops as well as letter case: "ул. Витоша" compares as УЛВИТОША.
    // So "витош" from row 1 passes "Раковски" and stops at row 2.
    const Case cases[] = {
        {"exact ignores letter case", 0, {}, "ВИТОША", 2},
        {"exact needs the whole value", 0, {}, "Витош", -1},
        {"exact from past the match without wrap", 3, {}, "витоша", -1},
        {"exact wraps to the rows before the start", 3, {.wrap = true}, "витоша", 2},
        {"partial is case-sensitive on plain texts", 0, {.partial = true}, "Витош", 0},
        {"partial plain from the second row", 1, {.partial = true}, "Витош", 3},
        {"partial plain misses another case", 0, {.partial = true}, "ВИТОШ", -1},
        {"clear exact drops separators and case", 0, {.clear = true}, "УЛ ВИТОША", 0},
        {"clear partial", 1, {.clear = true, .partial = true}, "витош", 2},
        {"clear partial wraps", 4, {.clear = true, .partial = true, .wrap = true}, "раковски", 5},
        {"clear partial wraps to before the start",
         5,
         {.clear = true, .partial = true, .wrap = true},
         "вито",
         0},
        {"the start record itself is looked at", 2, {.clear = true}, "Витоша", 2},
        {"a start at the end gives nothing at once", 6, {.wrap = true}, "Раковски", -1},
        {"a negative start gives nothing", -1, {.wrap = true}, "Раковски", -1},
        {"nothing anywhere", 2, {.clear = true, .partial = true, .wrap = true}, "Гурко", -1},
    };
    for (const Case& c : cases) {
        TSimpleMemData data;
        fill(data);
        // Makes another record current than most cases start from, so a search that failed to move
        // it would be noticed.
        data.MoveTo(1);
        EXPECT_EQ(FindNext(data, c.from, c.options, c.text, "text"), c.expected) << c.what;
        if (c.expected >= 0) {
            EXPECT_EQ(data.RecNo(), c.expected) << c.what;
        } else if (c.from >= 0 && c.from < data.RecordCount()) {
            // A failed search leaves its start record current. Starts outside the table, -1 and 6,
            // are not checked for this.
            EXPECT_EQ(data.RecNo(), c.from) << c.what;
        }
    }
}

TEST(FindNext, FollowsTheVisibleOrder) {
    TSimpleMemData data;
    fill(data);
    // Position p now shows row 5 - p. The match at position 0 is row 5, "РАКОВСКИ", and the one at
    // position 4 is row 1: the search takes and returns positions, while CurrentRow gives the
    // stored row.
    data.SortBy({{0, true}}); // last row first
    EXPECT_EQ(FindNext(data, 0, {.clear = true}, "раковски", "TEXT"), 0);
    EXPECT_EQ(data.CurrentRow(), 5);
    EXPECT_EQ(FindNext(data, 1, {.clear = true}, "раковски", "TEXT"), 4);
    EXPECT_EQ(data.CurrentRow(), 1);
    EXPECT_THROW(FindNext(data, 0, {}, "x", "NO_SUCH_COLUMN"), std::exception);
}
