// MoreRulesTest.cpp: list splitting, caseless comparisons, which addresses are followed and the
// names fetched images are stored under.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "more/MoreManager.h"
#include "more/MoreRules.h"

namespace {

// Runs tables of strings through the list, address and file name functions, which need neither a
// manager instance nor stored files. The hostile addresses are checked against a pattern, not
// against fixed names, so the hash itself may be anything as long as equal addresses agree and
// different ones differ.
TEST(MoreRules, ParseKeepsEmptyElementsAndDoesNotTrim) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    // n separators give n + 1 parts: "|" yields two empty ones and "" yields one.
    const Case cases[] = {
        {"a|b", {"a", "b"}}, {"a||b", {"a", "", "b"}},      {"|", {"", ""}},
        {"", {""}},          {" kr | jp", {" kr ", " jp"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> parts;
        MoreManager::parse(parts, c.text, '|');
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

TEST(MoreRules, CountryListsCompareTheFirstTwoLettersWithoutCase) {
    EXPECT_TRUE(more::listNamesCountry("US|KR", "kr"));
    // "krw" matches because only its first two letters count. In "k|r" the letters belong to two
    // separate elements, so neither names the country.
    EXPECT_TRUE(more::listNamesCountry("krw", "KR"));
    EXPECT_FALSE(more::listNamesCountry("US|KR", "jp"));
    EXPECT_FALSE(more::listNamesCountry("k|r", "kr"));
    for (const char* open : {"empty", "EMPTY", "", "all", "All"}) EXPECT_TRUE(more::isOpenList(open)) << open;
    EXPECT_FALSE(more::isOpenList("kr"));
}

TEST(MoreRules, OnlyHttpAndHttpsAddressesAreFollowed) {
    for (const char* url : {"http://a/b", "HTTPS://a/b.png"}) EXPECT_TRUE(more::isWebUrl(url)) << url;
    for (const char* url :
         {"file:///etc/passwd", "ftp://a/b", "http://", "javascript:alert(1)", "/moregame", ""})
        EXPECT_FALSE(more::isWebUrl(url)) << url;
}

TEST(MoreRules, AStoredImageKeepsAPlainLastSegmentAndAnythingElseGetsAHashedName) {
    EXPECT_EQ(more::cacheFileName("http://cdn/img/icon_1.png"), "icon_1.png");
    EXPECT_EQ(more::cacheFileName("http://cdn/a-b.c_d.webp"), "a-b.c_d.webp");
    // The prefix of 5 characters and 16 hex digits make 21, which is why the extension is read
    // from position 21 below.
    const std::regex safe("more_[0-9a-f]{16}(\\.[A-Za-z0-9_-]+)?");
    const char* hostile[] = {
        "http://cdn/img/.png", "http://cdn/img/...png",        "http://cdn/..",
        "http://cdn/img/",     "http://cdn/%2e%2e%2fsave.png", "http://cdn/a b.png",
        "no-slash\\..\\x.png", "http://cdn/\xc3\xa9.png",
    };
    for (const char* url : hostile) {
        std::string name = more::cacheFileName(url);
        EXPECT_TRUE(std::regex_match(name, safe)) << url << " -> " << name;
    }
    // The same address has to give the same name, or a stored image would not be found again. Two
    // folders with the same last segment must not share a file.
    EXPECT_EQ(more::cacheFileName("http://cdn/a/.png"), more::cacheFileName("http://cdn/a/.png"));
    EXPECT_NE(more::cacheFileName("http://cdn/a/.png"), more::cacheFileName("http://cdn/b/.png"));
    EXPECT_EQ(more::cacheFileName("http://cdn/img/.png").substr(21), ".png");
    // The segment starts after the last slash even when that slash is in the query.
    EXPECT_EQ(more::cacheFileName("http://cdn/x?y=../../z.png"), "z.png");
}

}  // namespace
