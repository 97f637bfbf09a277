// NoticeTextsTest.cpp: every notice and popup text in all sixteen languages drawn with the game's
// faces: no character without a glyph, no text outside its box. With DRELVAN_NOTICE_SHOTS=DIR
// set, each notice is also saved there as a picture.
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenTestEnv.h"
#include "engine/backends/sdl/FontChain.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/core/Label.h"
#include "engine/platform/Utf8.h"
#include "host/NoticeTexts.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "menus/NoticeLayout.h"
#include "menus/PopupLayout.h"
#include "ui/FittedLabel.h"

namespace {

// Checks the notice strings of each language in two ways: the first test asks the font chain about
// every code point without drawing, the second builds a real notice and measures its label against
// the layout constants. The language travels through the network manager singleton, so the
// fixture's open() sets it before the notice is created. Beside the recording device the fixture
// keeps an SDL device, which is swapped in only while a picture is taken.
constexpr int kLanguages = 16;

// Lists each code point the chain lacks, so a failed comparison with "" names the culprits: a
// missing é gives " U+00E9". A malformed UTF-8 sequence counts as missing too. The loop ends only
// if next() moves pos on even when it fails.
std::string missingGlyphs(const eng::FontChain& chain, const std::string& text) {
    std::string missing;
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        if (!eng::utf8::next(text, pos, c) || !chain.provides(c)) {
            // Three characters, at most eight hex digits and the terminator need twelve bytes.
            char code[16];
            std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
            missing += code;
        }
    }
    return missing;
}

class NoticeTexts : public ScreenTestEnv {
protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        sdl = std::make_unique<eng::SdlRenderDevice>(sdlRenderer(), eng::Director::instance().getView());
    }
    void TearDown() override {
        // Goes first because it was built on the renderer that the base class destroys.
        sdl.reset();
        ScreenTestEnv::TearDown();
    }
    NoticeLayer* open(int language, int kind) {
        dNetworkManager* net = dNetworkManager::SharedInstance();
        net->languageCode = language;
        // Emptied before loading, so no text of the language tested before can remain in the list.
        net->notices.clear();
        net->loadNotice();
        eng::Director::instance().purge();
        eng::Scene* scene = eng::Scene::create();
        NoticeLayer* notice = NoticeLayer::createNotice(kind);
        if (notice) scene->addChild(notice);
        show(scene);
        return notice;
    }
    void shoot(const std::string& name) {
        const char* shots = std::getenv("DRELVAN_NOTICE_SHOTS");
        if (!shots) return;
        // The one frame between the two setDevice() calls is drawn into the surface that is then
        // saved; later frames are recorded again.
        eng::Director::instance().renderer().setDevice(sdl.get());
        frames(1);
        eng::Director::instance().renderer().setDevice(&device);
        IMG_SavePNG(pixels(), (std::string(shots) + "/" + name).c_str());
    }
    std::unique_ptr<eng::SdlRenderDevice> sdl;
};

TEST_F(NoticeTexts, EveryCharacterOfEveryTextHasAGlyphInTheGamesFaces) {
    eng::FontChain notices(notice::kFont, 15);
    eng::FontChain popups(popup::kVersionFont, static_cast<int>(popup::kVersionFontSize));
    ASSERT_FALSE(notices.empty());
    for (int language = 0; language < kLanguages; ++language) {
        for (const char* text : noticeTableFor(language))
            EXPECT_EQ(missingGlyphs(notices, text), "") << "language " << language << ": " << text;
    }
    // The version label has its own font chain, so a sample with digits, dots, brackets, a space
    // and a hyphen is checked apart.
    EXPECT_EQ(missingGlyphs(popups, "v0.1.0 (10) 2.3.4-rc"), "");
}

TEST_F(NoticeTexts, EveryNoticeTextStaysInsideItsBoxInEveryLanguage) {
    struct Kind {
        int kind;
        eng::Vec2 at;
        eng::Size box;
    };
    const Kind kinds[] = {{NoticeLayer::NOTICE_GAME_END, notice::kGameEndText, notice::kGameEndTextBox},
                          {NoticeLayer::NOTICE_LEAVE_GAME, notice::kQuestionText, notice::kQuestionTextBox},
                          {NoticeLayer::NOTICE_RESTART, notice::kQuestionText, notice::kQuestionTextBox},
                          {NoticeLayer::NOTICE_REVIEW, notice::kQuestionText, notice::kQuestionTextBox}};
    for (int language = 0; language < kLanguages; ++language) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE("language " + std::to_string(language) + ", notice " + std::to_string(k.kind));
            NoticeLayer* notice = open(language, k.kind);
            ASSERT_NE(notice, nullptr);
            std::vector<eng::Label*> labels = childrenOf<eng::Label>(notice);
            ASSERT_EQ(labels.size(), 1u);
            eng::Label* label = labels[0];
            eng::Size size = label->getContentSizeNow();
            // An empty label would pass both upper bounds, so some width is required.
            EXPECT_GT(size.width, 0);
            EXPECT_LE(size.width, k.box.width);
            EXPECT_LE(size.height, k.box.height);
            EXPECT_EQ(label->getPosition(), k.at);
            // Text that is shrunk to fit must stay readable: the size may fall at most one unit
            // below the smallest allowed share of the notice size.
            EXPECT_GE(label->style().fontSize,
                      dNetworkManager::SharedInstance()->noticeFontSize * ui::kSmallestTextShare - 1);
            shoot("notice" + std::to_string(k.kind) + "-lang" + std::to_string(language) + ".png");
        }
    }
}

}  // namespace
