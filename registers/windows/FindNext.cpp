/*
 * Walks the view order of a data set, testing one column per record, and leaves the data set
 * standing on the hit. The wanted text is prepared once; each view position is turned into a
 * storage row before its value is read.
 */
#include "registers/windows/FindNext.h"

#include "data/SimpleMemData.h"
#include "foundation/TextUtils.h"

namespace vendaria {

namespace {

bool matches(std::string_view value, const std::string& wanted, const FindNextOptions& options) {
    std::string own = options.clear ? ClearStr(value) : std::string(value);
    if (own.size() < wanted.size())
        return false;
    if (options.partial)
        return own.find(wanted) != std::string::npos;
    return options.clear ? own == wanted : UpperCase(own) == UpperCase(wanted);
}

} // namespace

int FindNext(TSimpleMemData& data, int fromRecord, const FindNextOptions& options, const std::string& text,
             const std::string& column) {
    const int count = data.RecordCount();
    if (fromRecord < 0 || fromRecord >= count)
        return -1;
    const int field = data.FieldIndexOrThrow(column);
    const std::string wanted = options.clear ? ClearStr(text) : text;
    auto test = [&](int position) {
        const int row = data.ViewRow(position);
        // A null never matches, not even an empty text, which with partial matches every other
        // value.
        return !data.IsNull(row, field) && matches(data.GetValue(row, field).asString(), wanted, options);
    };
    // With 5 records and a start of 3, positions 3 and 4 are tested, then 0, 1 and 2 with wrap.
    for (int p = fromRecord; p < count; ++p)
        if (test(p)) {
            data.MoveTo(p);
            return p;
        }
    if (options.wrap)
        for (int p = 0; p < fromRecord; ++p)
            if (test(p)) {
                data.MoveTo(p);
                return p;
            }
    data.MoveTo(fromRecord);
    return -1;
}

} // namespace vendaria
