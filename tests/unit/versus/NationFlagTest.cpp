// NationFlagTest.cpp: flag file names from host-reported nation codes.
#include <gtest/gtest.h>

#include <string>

#include "versus/NationFlag.h"

// Runs a table of codes through flagFileFor: two-letter codes come back in lower case, while null,
// empty, overlong and non-letter input falls to the "none" picture.
TEST(NationFlag, CodesAreLowerCasedAndAnythingButOneOrTwoLettersShowsNoFlag) {
    struct Case {
        const char* code;
        const char* file;
    };
    // The last row is one accented letter in two UTF-8 bytes, so a check on length alone would
    // accept it.
    const Case cases[] = {
        {"kr", "nationflag/kr.png"},         {"KR", "nationflag/kr.png"},
        {"Us", "nationflag/us.png"},         {"none", "nationflag/none.png"},
        {"", "nationflag/none.png"},         {nullptr, "nationflag/none.png"},
        {"..", "nationflag/none.png"},       {"k/", "nationflag/none.png"},
        {"k1", "nationflag/none.png"},       {"KRX", "nationflag/none.png"},
        {"\xc3\xa9", "nationflag/none.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(versus::flagFileFor(c.code), c.file) << (c.code ? c.code : "null");
}
