#include "foundation/Identifiers.h"

#include <gtest/gtest.h>

using namespace vendaria;

TEST(Identifiers, IsValidEGN) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"7501011232", true},
        {"8506154562", true},
        {"3170669070", true}, // remainder 10: check digit 0
        {"3170669071", false},
        {"7501011233", false},     // wrong check digit
        {" 7501011232\r\n", true}, // blanks around it are ignored
        {"\xC2\xA0"
         "7501011232\b",
         true},                 // also the no-break space and backspace
        {"750101123", false},   // nine digits
        {"75010112320", false}, // eleven
        {"75010 11232", false},
        {"750101123A", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEGN(c.text), c.valid) << c.text;
}

TEST(Identifiers, IsValidEIK) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"831641791", true},
        {"123456786", true},
        {"123456787", false},
        {"BG831641791", true}, // a country prefix is dropped
        {" BG 831 641 791 ", true},
        {"366712769", true}, // first weights give 10, second ones 9
        {"366712760", false},
        {"859574890", true},     // both weightings give 10: check digit 0
        {"1234567862443", true}, // thirteen digits
        {"1234567862444", false},
        {"1234567872443", false}, // the first nine digits must be valid too
        {"1234567860306", true},  // second check: first weights give 10
        {"1234567869610", true},  // second check: both give 10
        {"12345678", false},
        {"1234567890", false},
        {"", false},
        {"   ", false},
        {"BG", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEIK(c.text), c.valid) << c.text;
}
