/*
 * Checks how a text is cut at a delimiter: Start takes the text and reports whether it holds a
 * token, then Next hands out one token per call until it returns false. The split helper runs that
 * sequence once and returns both results, so a table can compare whole token lists. A second test
 * interleaves two splitters to show that neither disturbs the other's position.
 */
#include "foundation/Splitter.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vendaria;

namespace {
// Start's result and every token Next gives before returning false.
std::pair<bool, std::vector<std::string>> split(std::string_view text, char delimiter) {
    TSplitter splitter;
    const bool started = splitter.Start(text, delimiter);
    std::vector<std::string> tokens;
    std::string token;
    while (splitter.Next(token))
        tokens.push_back(token);
    // The failing Next must also empty its argument: after "a,b,c" the token may not still hold
    // "c".
    EXPECT_EQ(token, "");
    return {started, tokens};
}
} // namespace

TEST(Splitter, Tokens) {
    using Tokens = std::vector<std::string>;
    struct Case {
        const char* text;
        char delimiter;
        bool started;
        Tokens tokens;
    } cases[] = {
        {"a,b,c", ',', true, {"a", "b", "c"}},
        {",,a,,,b,", ',', true, {"a", "b"}},
        {"L_ID;L_NUMBER;Дата", ';', true, {"L_ID", "L_NUMBER", "Дата"}},
        {"one", ',', true, {"one"}},
        {"a b", ',', true, {"a b"}},
        {"", ',', false, {}},
        {",,,", ',', false, {}},
    };
    for (const auto& c : cases) {
        const auto [started, tokens] = split(c.text, c.delimiter);
        EXPECT_EQ(started, c.started) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
}

TEST(Splitter, NestedSplittersKeepTheirOwnPlace) {
    std::string text = "1:a,b;2:c";
    TSplitter rows;
    ASSERT_TRUE(rows.Start(text, ';'));
    text = "changed"; // the splitter holds its own copy
    std::vector<std::string> seen;
    std::string row;
    while (rows.Next(row)) {
        TSplitter cells;
        std::string cell;
        // For the row "1:a,b" find gives 1, so the cells start at 2 with "a,b".
        cells.Start(row.substr(row.find(':') + 1), ',');
        while (cells.Next(cell))
            seen.push_back(row.substr(0, 1) + cell);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1a", "1b", "2c"}));
}
