// HostileSheetTest.cpp: damaged sprite sheets and script lines, with a fixed seed: the loader either
// refuses a sheet or gives frames inside their texture; the script parser never fails silently.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/backends/headless/Script.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Feeds broken text to the sprite sheet loader and the script line parser and checks what they
// leave behind. One test overwrites and cuts a good sheet at random, one puts a single bad number
// into it, and one strings together random script words. Refusing the input is a fine result; the
// tests look at the frames that were accepted and at the message that explains a refusal. The
// seeds are constants, so a failing round comes back on the next run.
class HostileInput : public EngineTest {};

TEST_F(HostileInput, DamagedSheetsAreRefusedOrStayInsideTheirTexture) {
    std::ifstream in(std::string(DRELVAN_FIXTURES) + "/engine/sheet2_256x128.plist");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string good = buffer.str();
    ASSERT_FALSE(good.empty());
    std::mt19937 rng(7);
    Texture2D* texture = Texture2D::create(256, 128, nullptr);
    auto& cache = SpriteFrameCache::instance();
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        // Overwrites one to six bytes, and every fifth round also cuts the text short. Round 10,
        // for example, changes 1 + 10 % 6 = 5 bytes and is then cut.
        for (int n = 0; n < 1 + i % 6; ++n) text[at(rng)] = static_cast<char>(rng() % 256);
        if (i % 5 == 0) text.resize(at(rng));
        // Without this, frames from an earlier round could pass for results of the present one.
        cache.removeAll();
        if (!cache.addSpriteFramesFromText(text, texture, "damaged")) continue;
        for (const char* name : {"Yes.webp", "Trimmed.webp"}) {
            // The damage may have hit the frame's name itself, so a sheet can load and still lack
            // it.
            if (!cache.hasFrame(name)) continue;
            SpriteFrame* frame = cache.getSpriteFrameByName(name);
            const Rect& r = frame->rect();
            // A rotated frame lies in the atlas with its sides swapped.
            float w = frame->rotated() ? r.size.height : r.size.width;
            float h = frame->rotated() ? r.size.width : r.size.height;
            EXPECT_GE(r.origin.x, 0);
            EXPECT_GE(r.origin.y, 0);
            EXPECT_LE(r.origin.x + w, 256);
            EXPECT_LE(r.origin.y + h, 128);
        }
    }
}

TEST_F(HostileInput, SheetNumbersOutOfRangeRefuseTheSheetNamingTheValue) {
    std::ifstream in(std::string(DRELVAN_FIXTURES) + "/engine/sheet2_256x128.plist");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string good = buffer.str();
    struct Case {
        const char* from;
        const char* to;
        const char* named;
    };
    // Values such as 1e60 and -1e39 are valid numbers in text but exceed what a float can hold,
    // about 3.4e38. Each row changes one place and names the token the message must quote.
    const Case cases[] = {
        {"<string>{5,-3}</string>", "<string>{1e60,-3}</string>", "1e60"},
        {"<string>{60,100}</string>", "<string>{+inf,100}</string>", "+inf"},
        {"<string>{{2,2},{100,60}}</string>", "<string>{{+nan,2},{100,60}}</string>", "+nan"},
        {"<string>{{2,2},{100,60}}</string>", "<string>{{2,2},{-1e39,60}}</string>", "-1e39"},
        {"<integer>2</integer>", "<integer>1e60</integer>", "1e60"},
        {"<integer>2</integer>", "<integer>nan</integer>", "nan"},
    };
    Texture2D* texture = Texture2D::create(256, 128, nullptr);
    auto& cache = SpriteFrameCache::instance();
    for (const Case& c : cases) {
        std::string text = good;
        std::size_t at = text.find(c.from);
        // Guards the test itself: if the fixture no longer held this text, nothing would be
        // replaced and the good sheet would be loaded.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        cache.removeAll();
        EXPECT_FALSE(cache.addSpriteFramesFromText(text, texture, "damaged")) << c.to;
        const std::string& why = cache.lastRejection();
        EXPECT_NE(why.find(std::string(c.named) + " is out of range"), std::string::npos)
            << c.to << ": " << why;
        // Finding the prefix at position 0 means that the message starts with the name passed to
        // the loader.
        EXPECT_EQ(why.rfind("damaged: ", 0), 0u) << why;
        // One bad value refuses the whole sheet, so no frame of it may be in the cache.
        EXPECT_FALSE(cache.hasFrame("Yes.webp"));
    }
    cache.removeAll();
    EXPECT_TRUE(cache.addSpriteFramesFromText(good, texture, "good"));
    // A successful load also clears the message left by the refusal before it.
    EXPECT_EQ(cache.lastRejection(), "");
}

TEST_F(HostileInput, RandomScriptLinesParseOrNameTheirLine) {
    std::mt19937 rng(11);
    const std::string words[] = {"frames", "wait",  "tap",   "down", "move", "up",   "key",
                                 "shot",   "host",  "clock", "quit", "1",    "-5",   "1e9",
                                 "nan",    "x.png", "+3",    "a",    "back", "\xff", ""};
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        // Takes zero to four words, so blank lines occur too, as do the empty word and the lone
        // byte 0xff, which is not valid UTF-8.
        for (unsigned n = rng() % 5; n > 0; --n) line += words[rng() % std::size(words)] + std::string(" ");
        ScriptCommand command;
        std::string error;
        if (!parseScriptLine(line, i + 1, command, error)) {
            EXPECT_NE(error.find("line " + std::to_string(i + 1)), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace eng::test
