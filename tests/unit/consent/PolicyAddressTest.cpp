// PolicyAddressTest.cpp: base addresses from the host are checked; query values are encoded.
#include <gtest/gtest.h>

#include "consent/PolicyAddress.h"

namespace {

// Checks the pure text functions behind the policy links: one accepts or empties a base address,
// one encodes query values, and one joins both into a page address. A refused base gives an empty
// text, and the page address built on it is empty too.
TEST(PolicyAddress, OnlyAPlainHttpOrHttpsBaseIsUsed) {
    struct Case {
        const char* base;
        const char* checked;
    };
    const Case cases[] = {
        {"https://cdn.test", "https://cdn.test"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"HTTPS://cdn.test/root//", "HTTPS://cdn.test/root"},
        {"", ""},
        {"cdn.test", ""},
        {"file:///etc", ""},
        {"ftp://cdn.test", ""},
        {"https://", ""},
        {"https:///path", ""},
        {"https://cdn.test/a b", ""},
        {"https://cdn.test/\n", ""},
        {"https://cdn.test/?q=1", ""},
        {"https://cdn.test/#top", ""},
        {"https://cdn.t\xc3\xa9st", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(agree::checkedBase(c.base), c.checked) << c.base;
}

TEST(PolicyAddress, QueryValuesKeepOnlyUnreservedCharacters) {
    EXPECT_EQ(agree::encodeQueryValue("com.tavelin.drelvan"), "com.tavelin.drelvan");
    EXPECT_EQ(agree::encodeQueryValue("a-b_c~d"), "a-b_c~d");
    // A space becomes %20 and not "+", and a real plus sign becomes %2B, so the two stay distinct.
    EXPECT_EQ(agree::encodeQueryValue("a&b=c d+e/f?g#h%"), "a%26b%3Dc%20d%2Be%2Ff%3Fg%23h%25");
    // Encoding works byte by byte: the two UTF-8 bytes of one letter give two escapes, and the
    // newline gives %0A.
    EXPECT_EQ(agree::encodeQueryValue("\xc3\xa9\n"), "%C3%A9%0A");
    EXPECT_EQ(agree::encodeQueryValue(""), "");
}

TEST(PolicyAddress, ThePageAddressCarriesGameLanguageAndOs) {
    // The base ends in a slash and the page begins with one, yet a single slash remains.
    EXPECT_EQ(agree::policyPageAddress("https://policy.test/", "/terms", "com.tavelin.drelvan", "aos"),
              "https://policy.test/terms?game=com.tavelin.drelvan&lang=ko&os=aos");
    EXPECT_EQ(agree::policyPageAddress("https://policy.test", "/personal", "x y", "aos"),
              "https://policy.test/personal?game=x%20y&lang=ko&os=aos");
    EXPECT_EQ(agree::policyPageAddress("javascript:alert(1)", "/terms", "g", "aos"), "");
}

}  // namespace
