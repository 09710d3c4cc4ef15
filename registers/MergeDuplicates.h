#pragma once
// Merging duplicate code-list values: every group of values with the same clear text is
// merged into its first value (lowest key); the register columns that refer to the others are
// re-pointed and the others deleted, in one transaction, with history of every changed row.

#include <string>
#include <vector>

namespace vendaria {

struct MergeResult {
    int groups = 0;  // groups that had duplicates
    int removed = 0; // values deleted
};

// references: "TABLE=COLUMN" lines, one for every column that holds keys of this list.
MergeResult MergeDuplicates(const std::string& table, const std::string& keyColumn,
                            const std::vector<std::string>& references, const std::string& textColumn);

} // namespace vendaria
