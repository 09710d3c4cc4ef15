/*
 * Checks how the program's exceptions describe themselves: the composed text, the class name, and
 * the list of entries that an exception carries for itself and its inner causes. Tables of
 * throwing lambdas pin the exact wording, then catch clauses pin which class is a kind of which.
 * The last two tests pass one exception as the cause of the next and read the entries back, with
 * index 0 for the outermost. Texts are compared whole, so a changed word or separator in a message
 * fails here.
 */
#include "foundation/ArgumentExceptions.h"

#include "foundation/Cp1251.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vendaria;

// Each row throws a concrete class but is caught as ExtendedException, so the class name and
// wording must survive being seen through the base reference.
TEST(ArgumentExceptions, MessagesNameClassThrowerOperationAndArgument) {
    struct Case {
        // A callable is stored instead of an exception object because copying into a common base
        // type would slice off the concrete class before the throw.
        std::function<void()> raise;
        const char* className;
        const char* message;
    } cases[] = {
        {[] { throw ExtendedException("TFoo", "Load", "Plain text."); }, "ExtendedException",
         "ExtendedException thrown at TFoo.Load: Plain text."},
        {[] { throw ExArgumentInvalid("TFoo", "Load", "AName"); }, "ExArgumentInvalid",
         "ExArgumentInvalid thrown at TFoo.Load: Argument 'AName' is invalid."},
        {[] { throw ExArgumentInvalid("TFoo", "Load", "AName", "Too long."); }, "ExArgumentInvalid",
         "ExArgumentInvalid thrown at TFoo.Load: Argument 'AName' is invalid. Too long."},
        {[] { throw ExArgumentNil("TFoo", "Load", "AList"); }, "ExArgumentNil",
         "ExArgumentNil thrown at TFoo.Load: Argument 'AList' must not be NIL."},
        {[] {
             throw ExArgumentOutOfRange("TMathEx", "RoundCurrency", "APrecision",
                                        "Value must be between -14 and 4.");
         },
         "ExArgumentOutOfRange",
         "ExArgumentOutOfRange thrown at TMathEx.RoundCurrency: Argument 'APrecision' is out of range. Value "
         "must be "
         "between -14 and 4."},
        {[] { throw ExArgumentOutOfRange("TFoo", "Load", "ACount"); }, "ExArgumentOutOfRange",
         "ExArgumentOutOfRange thrown at TFoo.Load: Argument 'ACount' is out of range."},
        {[] { throw ExArgumentIndexOutOfBounds("TFoo", "Get", "AIndex"); }, "ExArgumentIndexOutOfBounds",
         "ExArgumentIndexOutOfBounds thrown at TFoo.Get: Index argument 'AIndex' is out of bounds."},
        {[] { throw ExArgumentNegative("TFoo", "Set", "AValue"); }, "ExArgumentNegative",
         "ExArgumentNegative thrown at TFoo.Set: Argument 'AValue' must not be negative."},
        {[] { throw ExArgumentNotPositive("TFoo", "Create", "ACapacity"); }, "ExArgumentNotPositive",
         "ExArgumentNotPositive thrown at TFoo.Create: Argument 'ACapacity' must be positive."},
        // Unknown parts of the entry.
        {[] { throw ExtendedException("", "", ""); }, "ExtendedException",
         "ExtendedException thrown at ?class.?method"},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            // Reached only when raise() returns normally; without it, a row that throws nothing
            // would pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const ExtendedException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_STREQ(e.className(), c.className);
            // An assertion, not an expectation, because the next line reads entry 0 and needs it
            // to exist.
            ASSERT_EQ(e.infoCount(), 1u);
            EXPECT_EQ(e.info(0).exceptionClass, c.className);
        }
    }
}

// EXPECT_THROW accepts the named class and whatever derives from it, so each line proves an "is a"
// relation that existing catch clauses may depend on.
TEST(ArgumentExceptions, HierarchyLetsCallersCatchByFamily) {
    EXPECT_THROW(throw ExArgumentNotPositive("T", "M", "A"), ExArgumentOutOfRange);
    EXPECT_THROW(throw ExArgumentNegative("T", "M", "A"), ExArgumentInvalid);
    EXPECT_THROW(throw ExArgumentIndexOutOfBounds("T", "M", "A"), ExArgumentOutOfRange);
    EXPECT_THROW(throw ExArgumentNil("T", "M", "A"), ExArgumentInvalid);
    EXPECT_THROW(throw ExArgumentInvalid("T", "M", "A"), Exception);
    try {
        throw ExArgumentNil("TFoo", "Load", "AList");
    } catch (const ExArgumentInvalid& e) {
        EXPECT_EQ(e.argumentName(), "AList");
        // The plain message leaves out the "class thrown at place" prefix that what() puts in
        // front.
        EXPECT_EQ(e.plainMessage(), "Argument 'AList' must not be NIL.");
        EXPECT_EQ(e.info(0),
                  (TExceptionInfo{"ExArgumentNil", "TFoo", "Load", "Argument 'AList' must not be NIL."}));
    }
}

TEST(ArgumentExceptions, ChainsInnerExceptionsInOrder) {
    // Three levels: a foreign exception, wrapped twice.
    const std::runtime_error root("disk full");
    const ExArgumentInvalid middle("TStore", "Write", "AFile", &root);
    // The outer exception takes over the whole chain of its cause: one entry of its own plus the
    // two held by middle makes three.
    const ExtendedException outer("TDocument", "Save", "Saving failed.", &middle);

    ASSERT_EQ(outer.infoCount(), 3u);
    EXPECT_EQ(outer.info(0), (TExceptionInfo{"ExtendedException", "TDocument", "Save", "Saving failed."}));
    EXPECT_EQ(outer.info(1),
              (TExceptionInfo{"ExArgumentInvalid", "TStore", "Write", "Argument 'AFile' is invalid."}));
    // A standard exception knows no thrower or operation, so both stay empty here and show up as
    // ?class.?method in the joined text.
    EXPECT_EQ(outer.info(2), (TExceptionInfo{"std::runtime_error", "", "", "disk full"}));
    EXPECT_STREQ(outer.what(),
                 "ExtendedException thrown at TDocument.Save: Saving failed.\r\n"
                 " --> ExArgumentInvalid thrown at TStore.Write: Argument 'AFile' is invalid.\r\n"
                 " --> std::runtime_error thrown at ?class.?method: disk full");
    // With three entries the valid indexes are 0 to 2, so 3 is the first one refused.
    EXPECT_THROW(outer.info(3), ExArgumentIndexOutOfBounds);

    // A null cause is allowed and adds no entry.
    const ExArgumentOutOfRange noInner("TStore", "Write", "AFile", nullptr);
    EXPECT_EQ(noInner.infoCount(), 1u);
    EXPECT_STREQ(noInner.what(),
                 "ExArgumentOutOfRange thrown at TStore.Write: Argument 'AFile' is out of range.");
}

TEST(ArgumentExceptions, InnerExceptionOfTheProgramKeepsItsClassName) {
    try {
        try {
            cp1251::fromUtf8("Ω");
        } catch (const std::exception& e) {
            // The cause is passed as a plain std::exception, yet its entry must name ECodePage, so
            // the name has to come from the dynamic type. The entry is read after this handler has
            // ended and the caught object is gone, so it can't rely on the pointer.
            throw ExArgumentInvalid("TFirm", "Save", "AName", "", &e);
        }
    } catch (const ExArgumentInvalid& e) {
        ASSERT_EQ(e.infoCount(), 2u);
        EXPECT_EQ(e.info(1).exceptionClass, "ECodePage");
        EXPECT_NE(e.info(1).message.find("U+03A9"), std::string::npos);
    }
}
