#pragma once
// FindNext: the record search of the code-list editor and other windows, over a data set's
// visible order.

#include <string>

namespace vendaria {

class TSimpleMemData;

struct FindNextOptions {
    bool clear = false;   // compare the clear texts (ClearStr) of both sides
    bool partial = false; // the value contains the text; otherwise equals it ignoring case
    bool wrap = false;    // after the last row, look at the rows before the start record
};

// Looks at the visible records from `fromRecord` to the end and then, with wrap, from the
// first to the one before `fromRecord`, for a value of `column` that matches `text`. The first
// match becomes the data set's current record and its position is returned; without one the
// current record is `fromRecord` and the result is -1. A start not below the record count
// gives -1 at once. Containment without clear texts is case-sensitive.
int FindNext(TSimpleMemData& data, int fromRecord, const FindNextOptions& options, const std::string& text,
             const std::string& column);

} // namespace vendaria
