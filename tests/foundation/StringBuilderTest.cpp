/*
 * Pins down how the builder's capacity moves as text is appended, set by hand or pushed against
 * its maximum, and that the text survives each step. Append gets its room through EnsureCapacity,
 * which takes the larger of the requested length and twice the used length, held down to the
 * maximum. Refusals are checked by exception type, argument name and operation, since callers see
 * these.
 */
#include "foundation/StringBuilder.h"

#include "foundation/ArgumentExceptions.h"

#include <gtest/gtest.h>

using namespace vendaria;

TEST(StringBuilder, AppendsAndGrowsToTwiceTheUsedLength) {
    TMrvStringBuilder builder;
    EXPECT_EQ(builder.Capacity(), 16);
    EXPECT_EQ(builder.MaxCapacity(), 2147483647);

    builder.Append("").Append("");
    EXPECT_EQ(builder.Capacity(), 16);
    EXPECT_EQ(builder.ToString(), "");

    builder.Append("0123456789ABCDEFG"); // 17 requested, more than twice the used 0
    EXPECT_EQ(builder.Capacity(), 17);
    builder.Append("x"); // 18 requested, twice the used 17 taken
    EXPECT_EQ(builder.Capacity(), 34);
    builder.Append("");
    EXPECT_EQ(builder.Capacity(), 34);
    EXPECT_EQ(builder.ToString(), "0123456789ABCDEFGx");
    EXPECT_EQ(builder.Length(), 18);

    std::string expected = builder.ToString();
    // Adds 5000 bytes in steps of five, so that the text is carried over several growths.
    for (int i = 0; i < 1000; ++i) {
        builder.Append("лв.");
        expected += "лв.";
    }
    EXPECT_EQ(builder.ToString(), expected);
}

TEST(StringBuilder, CreateRefusesBadCapacities) {
    struct Case {
        int capacity, maxCapacity;
        const char* message;
    } cases[] = {
        {0, 10,
         "ExArgumentNotPositive thrown at TMrvStringBuilder.Create: Argument 'ACapacity' must be positive."},
        {-1, -1,
         "ExArgumentNotPositive thrown at TMrvStringBuilder.Create: Argument 'ACapacity' must be positive."},
        {5, 0,
         "ExArgumentNotPositive thrown at TMrvStringBuilder.Create: Argument 'AMaxCapacity' must be "
         "positive."},
        {11, 10,
         "ExArgumentOutOfRange thrown at TMrvStringBuilder.Create: Argument 'ACapacity' is out of range. "
         "ACapacity must not be larger than AMaxCapacity"},
    };
    for (const auto& c : cases) {
        // Both exception types are caught as ExArgumentOutOfRange, so the message has to tell them
        // apart. With -1 for both arguments it is ACapacity that gets reported, which fixes the
        // order of the checks.
        try {
            TMrvStringBuilder builder(c.capacity, c.maxCapacity);
            ADD_FAILURE() << c.message;
        } catch (const ExArgumentOutOfRange& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A capacity equal to the maximum is still valid.
    EXPECT_NO_THROW(TMrvStringBuilder(10, 10));
}

TEST(StringBuilder, StopsAtTheMaximumCapacity) {
    TMrvStringBuilder builder(4, 10);
    builder.Append("abcdef"); // twice 0 is less than 6
    EXPECT_EQ(builder.Capacity(), 6);
    builder.Append("gh"); // twice 6 is above the maximum: the maximum is taken
    EXPECT_EQ(builder.Capacity(), 10);
    EXPECT_EQ(builder.EnsureCapacity(10), 10);

    try {
        // 8 used and 3 more need 11, one above the maximum of 10, and the error names
        // EnsureCapacity although Append was called.
        builder.Append("ijk");
        FAIL();
    } catch (const ExArgumentOutOfRange& e) {
        EXPECT_EQ(e.info(0).operation, "EnsureCapacity");
        EXPECT_EQ(e.argumentName(), "AMinimumCapacity");
    }
    EXPECT_EQ(builder.ToString(), "abcdefgh"); // a refused append leaves the text alone
    // 8 and 2 make exactly 10, so the last free place can be used.
    builder.Append("ij");
    EXPECT_EQ(builder.ToString(), "abcdefghij");

    EXPECT_THROW(builder.EnsureCapacity(11), ExArgumentOutOfRange);
    try {
        // ExpandCapacity refuses on its own account, with its own argument name.
        builder.ExpandCapacity(11);
        FAIL();
    } catch (const ExArgumentOutOfRange& e) {
        EXPECT_EQ(e.argumentName(), "ASuggestedCapacity");
        EXPECT_EQ(e.info(0).operation, "ExpandCapacity");
    }
}

TEST(StringBuilder, SetCapacity) {
    TMrvStringBuilder builder;
    builder.Append("Вендария");
    try {
        builder.SetCapacity(-1);
        FAIL();
    } catch (const ExArgumentNegative& e) {
        EXPECT_STREQ(e.what(), "ExArgumentNegative thrown at TMrvStringBuilder.SetCapacity: "
                               "Argument 'AValue' must not be negative.");
    }
    builder.SetCapacity(100);
    EXPECT_EQ(builder.Capacity(), 100);
    EXPECT_EQ(builder.ToString(), "Вендария");

    // Shrinking below the text cuts the text; later appends continue right after it.
    builder.SetCapacity(4);
    EXPECT_EQ(builder.ToString(), "Ве");
    builder.Append("!");
    EXPECT_EQ(builder.ToString(), "Ве!");
    // Zero is valid here although the constructor refuses it, and the next append must be able to
    // grow from nothing.
    builder.SetCapacity(0);
    EXPECT_EQ(builder.ToString(), "");
    builder.Append("ok");
    EXPECT_EQ(builder.ToString(), "ok");
}
