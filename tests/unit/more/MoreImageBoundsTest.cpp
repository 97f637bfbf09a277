// MoreImageBoundsTest.cpp: what outside images may cost: pixels per image, per screen and in all,
// decoding off the frame, and the cache's room on the disk beside the saves.
#include <filesystem>

#include "MoreTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Texture.h"
#include "engine/platform/HttpClient.h"
#include "more/MoreCache.h"
#include "more/MoreRules.h"
#include "support/LoopbackHttpServer.h"

namespace {

// Hands the manager catalogues whose images are too large, too many or no longer listed, then
// checks memory, disk and the ready flag. Images are either stored beforehand under the name their
// address leads to or fetched from a loopback server that gives every request the same bytes.
// Loading passes through the network, a worker and the main thread queue, so everythingArrives()
// has to run before a final result is judged. Captured stderr tells which rule refused a
// catalogue. The last test uses the cache directly, without the manager.
class MoreImageBounds : public MoreTestEnv {
protected:
    // Waits in the order in which work is handed on: download, background work, delivery on the
    // main thread. A delivery may start new work, so the chain is run four times.
    static void everythingArrives() {
        for (int round = 0; round < 4; ++round) {
            eng::HttpClient::instance().waitIdle();
            eng::BackgroundWork::instance().waitIdle();
            eng::MainThreadQueue::instance().drain();
        }
    }
    std::uintmax_t cachedImageBytes() const {
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(writable)) {
            const std::string name = entry.path().filename().string();
            // A match at position 0 means the name starts with icon_; saves and background
            // pictures in the same directory are not counted.
            if (name.rfind("icon_", 0) == 0) total += entry.file_size();
        }
        return total;
    }
    // Makes a valid 60 x 60 picture by storing it, then removes the file so that it does not count
    // as a cached image in the test.
    std::string readyIconBytes() {
        const std::string path = storeImage("http://x/probe_icon.png", 60, 60);
        std::string bytes = readFile(path);
        std::filesystem::remove(path);
        return bytes;
    }
};

}  // namespace

TEST_F(MoreImageBounds, AnImageSmallToDownloadButHugeToDecodeIsRefusedUndecoded) {
    // 8000 x 8000 is 64 million pixels, about 256 MB at four bytes each, so the size of the file
    // says nothing about the cost of decoding it.
    const std::string bomb = readFile(fixture("../more/bomb_8000x8000.png"));
    ASSERT_LT(bomb.size(), 10000u) << "a few kilobytes";
    const std::string path = storeBytes(imageUrl("bg_row") + ".png", bomb);
    connect("kr");
    ::testing::internal::CaptureStderr();
    more()->setMoreJson(document(plainGames(12)));
    everythingArrives();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(more()->ready);
    // The message must give the dimensions, which shows that the refusal came from the pixel bound
    // and not from some other failure.
    EXPECT_NE(logged.find("8000 x 8000 pixels"), std::string::npos) << logged;
    EXPECT_FALSE(MoreManager::is_exist_file(path)) << "deleted, so it is fetched again";
}

TEST_F(MoreImageBounds, AScreenOverItsPixelBudgetIsNeverShown) {
    // Twelve icons of 0.7 megapixels each: every one within its own bound, a screen of them not.
    std::vector<TestGame> games;
    for (int i = 0; i < 12; ++i) {
        games.emplace_back("com.big." + std::to_string(i), "empty", "empty",
                           imageUrl("big_" + std::to_string(i)));
        // Twelve times 1000 x 700 makes 8.4 million pixels for the screen.
        storeImage(imageUrl("big_" + std::to_string(i)) + ".png", 1000, 700);
    }
    connect("kr");
    ::testing::internal::CaptureStderr();
    more()->setMoreJson(document(games));
    everythingArrives();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(more()->ready);
    EXPECT_NE(logged.find("catalogue refused: a screen of"), std::string::npos) << logged;
}

TEST_F(MoreImageBounds, ALargeImageIsDecodedOffTheFrameAndKeptForTheScreen) {
    const std::string path = storeImage(imageUrl("bg_row") + ".png", 1200, 1000);
    connect("kr");
    more()->setMoreJson(document(plainGames(12)));
    // Checked before waiting: the flag is down and the texture cache has no entry, so
    // setMoreJson() did not decode the image itself.
    EXPECT_FALSE(more()->ready) << "not before the worker has decoded it";
    EXPECT_EQ(eng::TextureCache::instance().getTexture(path), nullptr);
    everythingArrives();
    EXPECT_TRUE(more()->ready);
    eng::Texture2D* kept = eng::TextureCache::instance().getTexture(path);
    ASSERT_NE(kept, nullptr) << "the screen takes it from the cache instead of decoding it";
    EXPECT_EQ(kept->width(), 1200);
}

TEST_F(MoreImageBounds, ACatalogueCannotFillTheDiskWithImages) {
    // Each icon is a little over 300 KiB, so a hundred of them ask for more than 30 million bytes
    // in total.
    const std::string icon =
        readyIconBytes() + std::string(300 * 1024, '\0');  // trailing bytes decoders skip
    LoopbackHttpServer server(
        [&](const std::string&) { return LoopbackHttpServer::response("200 OK", icon); });
    std::vector<TestGame> games;
    // Every address ends in a different name, so the images are stored as separate files although
    // their bytes are equal.
    for (int i = 0; i < 100; ++i)
        games.emplace_back("com.many." + std::to_string(i), "empty", "empty",
                           server.url("/img/icon_" + std::to_string(i)));
    connect("kr");
    ::testing::internal::CaptureStderr();
    more()->setMoreJson(document(games));
    everythingArrives();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(cachedImageBytes(), MoreCache::kMaxBytes);
    // Without a lower bound, a cache that stored nothing at all would pass too.
    EXPECT_GT(cachedImageBytes(), MoreCache::kMaxBytes / 2) << "images within the bound are kept";
    EXPECT_NE(logged.find("not stored: the cache would exceed"), std::string::npos) << logged;
    // Some listed images could not be stored, so the catalogue is incomplete and must not be
    // shown.
    EXPECT_FALSE(more()->ready);
    dDataManager::SharedInstance()->saveOftenData(DATA_FOODSCORE, 1);
    EXPECT_EQ(savedJson("iOftenData.json")["foodscore"].asInt(), 1) << "the saves still work";
}

TEST_F(MoreImageBounds, ImagesTheCatalogueNoLongerListsArePruned) {
    // Brings up the saves in the directory the cache also uses, so the check at the end can show
    // that pruning left them alone.
    dDataManager::SharedInstance();
    const std::string icon = readyIconBytes();
    LoopbackHttpServer server(
        [&](const std::string&) { return LoopbackHttpServer::response("200 OK", icon); });
    // Twelve games from a given number on: games(0) lists icon_0 to icon_11 and games(12) lists
    // icon_12 to icon_23, so no icon is in both.
    auto games = [&](int first) {
        std::vector<TestGame> list;
        for (int i = first; i < first + 12; ++i)
            list.emplace_back("com.g." + std::to_string(i), "empty", "empty",
                              server.url("/img/icon_" + std::to_string(i)));
        return list;
    };
    connect("kr");
    more()->setMoreJson(document(games(0)));
    everythingArrives();
    ASSERT_TRUE(more()->ready);
    const std::string oldIcon = writable + "icon_0.png";
    ASSERT_TRUE(MoreManager::is_exist_file(oldIcon));
    writeFile(writable + "notes.png", "a file the catalogue never stored");

    // A new manager has to learn from the disk which images were stored before, as after a restart
    // of the game.
    MoreManager::closeInstance();
    connect("kr");
    more()->setMoreJson(document(games(12)));
    everythingArrives();
    EXPECT_TRUE(more()->ready);
    EXPECT_FALSE(MoreManager::is_exist_file(oldIcon)) << "no longer listed";
    EXPECT_TRUE(MoreManager::is_exist_file(writable + "icon_12.png"));
    EXPECT_TRUE(MoreManager::is_exist_file(writable + "bg_row.png")) << "still listed";
    EXPECT_TRUE(MoreManager::is_exist_file(writable + "notes.png")) << "never stored by the cache";
    EXPECT_TRUE(savedExists("iOftenData.json"));
}

TEST_F(MoreImageBounds, TheCacheKeepsTheSavesRoomAndDeletesOnlyItsOwnImages) {
    dDataManager::SharedInstance();
    const std::string png = readyIconBytes();
    std::string why;
    // Asks for 2^62 bytes to stay free, more than any disk offers, so even a tiny image must be
    // refused.
    MoreCache starved(writable, std::uint64_t{1} << 62);
    EXPECT_FALSE(starved.store("icon_a.png", png, why));
    EXPECT_NE(why.find("free for the saves"), std::string::npos) << why;
    EXPECT_FALSE(MoreManager::is_exist_file(writable + "icon_a.png"));

    MoreCache cache(writable);
    EXPECT_FALSE(cache.store("iOftenData.json", png, why)) << "only image names";
    // One byte over the limit for a single image, under a name that is otherwise acceptable.
    EXPECT_FALSE(cache.store("big.png", std::string(MoreCache::kMaxImageBytes + 1, 'x'), why));
    ASSERT_TRUE(cache.store("icon_a.png", png, why)) << why;
    // A hostile index naming a save: the save is never deleted.
    writeFile(writable + MoreCache::kIndexName, R"({"icon_a.png":"1","iOftenData.json":"9","../x.png":"1"})");
    MoreCache reread(writable);
    // Of the three names in the index only icon_a.png is taken over; the save and the path leading
    // out of the directory are dropped on reading.
    EXPECT_EQ(reread.fileCount(), 1u);
    // An empty list means nothing is wanted any more, so every image the cache counts as its own
    // is deleted and the save remains.
    reread.prune({});
    EXPECT_FALSE(MoreManager::is_exist_file(writable + "icon_a.png"));
    EXPECT_TRUE(savedExists("iOftenData.json"));
}
