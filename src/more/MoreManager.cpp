// MoreManager.cpp
#include "more/MoreManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "engine/core/BackgroundWork.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Texture.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "more/MoreCache.h"
#include "more/MoreDocument.h"
#include "more/MoreRules.h"

namespace {

// Builds a catalogue of games from two JSON documents and their images, and allows it to be shown
// once the whole set is stored and checked. Control moves through callbacks: connect_cdn resets
// the state and asks for the main document, whose answer leads to the category document, whose
// answer leads to the images. The counters etcCount and iconCount hold back package_install_check
// until the set is complete. An entry's image is a web address until the file is stored and a
// local path afterwards. isMoreViewOk and getIconlist depend on ready, so they come last.
constexpr const char* kHostClass = "com/tavelin/util/MoreManager";
constexpr const char* kCdnMethod = "more_getCdnAddress";
constexpr const char* kCdnSignature = "()Ljava/lang/String;";
constexpr const char* kMainDocument = "/moregame/main.json";
constexpr int kHttpOk = 200;
constexpr short kDefaultRate = 10;
constexpr int kMinGames = MoreManager::kIconCount;
constexpr std::size_t kMaxText = more::kMaxText;
constexpr std::size_t kMaxInstalled = 1024;
constexpr std::size_t kMaxPackageId = 256;

// Decoded sizes of outside images: a few kilobytes of PNG can declare 8000 x 8000 pixels, which
// would take gigabytes and stall the frame for seconds. Beyond a bound an image is refused unread.
constexpr int64_t kMaxImagePixels = 2048 * 2048;
constexpr int kMaxImageSide = 4096;
// What one screen of the catalogue shows (the six frames and the twelve largest icons), and what
// the whole catalogue may decode.
constexpr int64_t kMaxScreenPixels = 8 * 1024 * 1024;
constexpr int64_t kMaxCataloguePixels = 16 * 1024 * 1024;
// From this size an image is decoded on the worker thread and kept as a texture for the screen.
constexpr int64_t kLargeImagePixels = 1024 * 1024;

// Both limits apply: 4096 x 1024 is exactly 4194304 pixels and passes, 4096 x 1025 has too many
// pixels, and 5000 x 10 fails on its side alone.
bool withinImageBound(const eng::ImageSize& size) {
    return size.width <= kMaxImageSide && size.height <= kMaxImageSide && size.pixels() <= kMaxImagePixels;
}

std::string describe(const eng::ImageSize& size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// Text over the bound becomes "" instead of being cut, because a shortened package id would be a
// different id. Null also gives "".
std::string bounded(const char* text, std::size_t bound) {
    if (!text) return "";
    std::string value(text);
    return value.size() <= bound ? value : "";
}

}  // namespace

MoreManager* MoreManager::m_Instance = nullptr;
// Number of the current connection. Requests and decodes remember the value they started with, and
// a result with another value is dropped.
unsigned MoreManager::round_ = 0;

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) m_Instance = new MoreManager();
    return m_Instance;
}

// The round is static and outlives the object, so an answer meant for the old instance is also
// ignored by a new one created before it arrives.
void MoreManager::closeInstance() {
    ++round_;
    if (m_Instance) m_Instance->release();
    m_Instance = nullptr;
}

std::string MoreManager::cdnAddress() {
    bool found = false;
    std::string base =
        eng::HostCalls::current().callStaticString(kHostClass, kCdnMethod, kCdnSignature, {}, found);
    // Trailing slashes go because kMainDocument begins with one; joining them unchanged would
    // double it.
    if (!found || base.size() > kMaxText || !more::isWebUrl(base)) return "";
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// The callback carries the round number rather than the object, and looks up m_Instance on
// arrival, since the manager may have been closed meanwhile. A failed request is neither reported
// nor retried, so the catalogue simply stays not ready.
template <typename OnBody>
void MoreManager::request(const std::string& url, OnBody onBody) {
    if (!more::isWebUrl(url)) return;
    unsigned round = round_;
    eng::HttpClient& http = eng::HttpClient::instance();
    const std::size_t usualBound = http.maxBodyBytes();
    // The HTTP client is shared, so its body limit is changed around this one call and then put
    // back.
    http.setMaxBodyBytes(MoreCache::kMaxImageBytes);
    http.get(url, [round, onBody](const eng::HttpResponse& response) {
        MoreManager* manager = m_Instance;
        if (!manager || round != round_) return;
        if (!response.succeed || response.statusCode != kHttpOk) return;
        onBody(manager, response);
    });
    http.setMaxBodyBytes(usualBound);
}

void MoreManager::connect_cdn(TAVE_OS os, TAVE_IMGTYPE imageType, TAVE_SCREEN screen, const char* package,
                              const char* country, const char*, bool noAuto) {
    // Advancing the round first cuts off answers and decodes of an earlier connection before their
    // entries are cleared. installedPackages is kept, so names reported earlier still count.
    ++round_;
    noAutoShow = noAuto;
    rate = kDefaultRate;
    ready = false;
    // A decode left over from the earlier round will never clear this flag, as its result is
    // dropped; left set, it would block package_install_check for good.
    checking_ = false;
    pendingDecodes_ = 0;
    firstAsk = true;
    iconCount = etcCount = 0;
    apps.clear();
    for (_EtcInfo& etc : g_etcInfo) etc = _EtcInfo();

    // Any value other than the iOS one counts as Android, and below any value other than the
    // column layout counts as the row layout.
    osType = static_cast<std::uint8_t>(os == TAVE_OS_IOS ? TAVE_OS_IOS : TAVE_OS_ANDROID);
    screenType = static_cast<std::uint8_t>(screen == TAVE_SCREEN_COL ? TAVE_SCREEN_COL : TAVE_SCREEN_ROW);
    imageExt = imageType == TAVE_IMGTYPE_WEBP ? ".webp" : ".png";
    packageName = bounded(package, kMaxPackageId);
    countryCode = bounded(country, kMaxPackageId);

    std::string base = cdnAddress();
    if (base.empty()) return;
    request(base + kMainDocument, [](MoreManager* manager, const eng::HttpResponse& answer) {
        manager->setMoreJson_main(answer.body);
    });
}

void MoreManager::setMoreJson_main(const std::string& text) {
    const std::string url = more::categoryAddress(text, packageName);
    if (!url.empty()) connect_cdn_new(url.c_str());
}

void MoreManager::connect_cdn_new(const char* url) {
    if (!url) return;
    request(url,
            [](MoreManager* manager, const eng::HttpResponse& answer) { manager->setMoreJson(answer.body); });
}

// Turns the category document into entries. Images already on disk are counted at once and the
// others requested, so the check runs either from the end of this method or from the last arrival.
void MoreManager::setMoreJson(const std::string& text) {
    more::Reader reader;
    reader.osType = osType;
    reader.screenType = screenType;
    reader.packageName = packageName;
    reader.countryCode = countryCode;
    reader.imageExt = imageExt;
    more::Catalogue catalogue;
    if (!more::readCatalogue(text, reader, catalogue)) return;
    rate = catalogue.rate;
    // Pruning needs the complete set of frames; with some missing, the list of names to keep would
    // be short too.
    if (catalogue.framesGiven == kEtcCount) pruneCache(catalogue);

    for (int i = 0; i < kEtcCount; ++i) {
        g_etcInfo[i].image = catalogue.frames[i];
        // With framesGiven at 4, frames 0 to 3 are handled and the method ends at index 4. No game
        // is added, iconCount stays 0 and the check cannot pass.
        if (i >= catalogue.framesGiven) return;
        setEtcProc(i);
    }
    for (const more::Game& game : catalogue.games) addGame(game);

    // Games that share an image address cause one request; iconArrived then updates every entry
    // waiting for it.
    std::set<std::string> requested;
    for (const _IconInfo& app : apps) {
        if (app.state == 1) {
            ++iconCount;
        } else if (requested.insert(app.image).second) {
            fetchIcon(app.image);
        }
    }
    if (iconCount >= kMinGames && iconCount == static_cast<short>(apps.size())) package_install_check();
}

// The names must be formed just as cachePath forms them. Frame addresses still lack the extension
// at this point, while game addresses already have it.
void MoreManager::pruneCache(const more::Catalogue& catalogue) {
    std::set<std::string> listed;
    for (const std::string& frame : catalogue.frames) listed.insert(more::cacheFileName(frame + imageExt));
    for (const more::Game& game : catalogue.games) listed.insert(more::cacheFileName(game.imageUrl));
    MoreCache(eng::FileUtils::instance().getWritablePath()).prune(listed);
}

// Only sets the state; setMoreJson does the counting afterwards, so counting here as well would
// push iconCount past the number of apps.
void MoreManager::addGame(const more::Game& game) {
    _IconInfo app;
    app.appId = game.appId;
    app.image = game.imageUrl;
    std::string path = cachePath(app.image);
    if (is_exist_file(path)) {
        app.image = path;
        app.state = 1;
    }
    apps.push_back(app);
}

void MoreManager::fetchIcon(const std::string& url) {
    request(url, [url](MoreManager* manager, const eng::HttpResponse& answer) {
        manager->iconArrived(url, answer.body);
    });
}

bool MoreManager::storeImage(const std::string& url, const std::string& body) {
    eng::ImageSize size;
    // The size declared in the image is checked before anything is written, so a refused image
    // never takes up room in the cache.
    if (!eng::readImageSize(body, size)) {
        eng::logWarning("more", "catalogue image %s refused: not a PNG or WebP image", url.c_str());
        return false;
    }
    if (!withinImageBound(size)) {
        eng::logWarning("more", "catalogue image %s refused: %s pixels (at most %lld, %d a side)",
                        url.c_str(), describe(size).c_str(), static_cast<long long>(kMaxImagePixels),
                        kMaxImageSide);
        return false;
    }
    std::string why;
    if (!MoreCache(eng::FileUtils::instance().getWritablePath()).store(more::cacheFileName(url), body, why)) {
        eng::logWarning("more", "catalogue image %s not stored: %s", url.c_str(), why.c_str());
        return false;
    }
    return true;
}

// A refused image leaves iconCount short, so one bad icon keeps the whole catalogue from being
// ready. With 14 games the check starts when the count reaches 14, not at the minimum of 12.
void MoreManager::iconArrived(const std::string& url, const std::string& body) {
    if (!storeImage(url, body)) return;
    std::string path = cachePath(url);
    for (_IconInfo& app : apps) {
        // Once an entry holds the local path it no longer matches the address, so it cannot be
        // counted twice.
        if (app.image != url) continue;
        app.image = path;
        app.state = 1;
        ++iconCount;
    }
    if (iconCount >= kMinGames && iconCount == static_cast<short>(apps.size())) package_install_check();
}

void MoreManager::parse(std::vector<std::string>& out, const std::string& text, char separator) {
    more::parse(out, text, separator);
}

void MoreManager::setEtcProc(int index) {
    if (index < 0 || index >= kEtcCount) return;
    _EtcInfo& etc = g_etcInfo[index];
    // The extension is added in place, so the entry must hold the bare address on each call; a
    // second call for the same index would add it again.
    etc.image += imageExt;
    std::string url = etc.image;
    std::string path = cachePath(url);
    if (is_exist_file(path)) {
        ++etcCount;
        etc.image = path;
        etc.state = 1;
        return;
    }
    request(url, [url](MoreManager* manager, const eng::HttpResponse& answer) {
        manager->etcArrived(url, answer.body);
    });
}

void MoreManager::etcArrived(const std::string& url, const std::string& body) {
    if (!storeImage(url, body)) return;
    std::string path = cachePath(url);
    for (_EtcInfo& etc : g_etcInfo) {
        if (etc.image != url) continue;
        etc.state = 1;
        etc.image = path;
        ++etcCount;
    }
    if (etcCount == kEtcCount) package_install_check();
}

// The path is the entry's own string, so clearing it empties the entry, and imagesWithinBudget
// then fails until a new connection. The file name has to be taken before the clear.
void MoreManager::dropImage(std::string& path) {
    std::remove(path.c_str());
    MoreCache(eng::FileUtils::instance().getWritablePath()).forget(path.substr(path.find_last_of('/') + 1));
    path.clear();
}

// Measures the files again because those found on disk by is_exist_file did not pass through
// storeImage in this round. With 6 frames and 64 icons of 512 x 512, the screen sum is 4718592 and
// passes, but the total is 18350080, over the limit of 16777216, so the catalogue is refused.
bool MoreManager::imagesWithinBudget() {
    std::vector<int64_t> icons;
    int64_t frames = 0;
    int64_t total = 0;
    auto measure = [&](std::string& path, int64_t& pixels) {
        eng::ImageSize size;
        if (!eng::readImageFileSize(path, size) || !withinImageBound(size)) {
            eng::logWarning(
                "more", "catalogue image %s refused: %s", path.c_str(),
                size.width > 0 ? (describe(size) + " pixels").c_str() : "not a PNG or WebP image");
            dropImage(path);
            return false;
        }
        pixels = size.pixels();
        total += pixels;
        return true;
    };
    for (_EtcInfo& etc : g_etcInfo) {
        int64_t pixels = 0;
        if (etc.image.empty() || !measure(etc.image, pixels)) return false;
        frames += pixels;
    }
    for (_IconInfo& app : apps) {
        int64_t pixels = 0;
        if (app.image.empty() || !measure(app.image, pixels)) return false;
        icons.push_back(pixels);
    }
    // getIconlist draws its icons at random, so the largest twelve stand for the heaviest screen
    // it can produce.
    std::sort(icons.begin(), icons.end(), std::greater<int64_t>());
    int64_t screen = frames;
    for (std::size_t i = 0; i < icons.size() && i < static_cast<std::size_t>(kIconCount); ++i)
        screen += icons[i];
    if (screen > kMaxScreenPixels || total > kMaxCataloguePixels) {
        eng::logWarning(
            "more", "catalogue refused: a screen of %lld pixels and %lld in all (at most %lld and %lld)",
            static_cast<long long>(screen), static_cast<long long>(total),
            static_cast<long long>(kMaxScreenPixels), static_cast<long long>(kMaxCataloguePixels));
        return false;
    }
    return true;
}

// May be called after any arrival: it returns at once unless all frames and at least twelve icons
// are stored, with no icon outstanding and no check finished or running.
void MoreManager::package_install_check() {
    if (ready || checking_ || etcCount != kEtcCount || iconCount < kMinGames ||
        iconCount != static_cast<short>(apps.size()))
        return;
    // Without an image loader nothing can be checked, and a file must not be deleted for that.
    if (!eng::TextureCache::instance().loader()) return;
    // This must precede verify, which decodes the smaller images on the spot.
    if (!imagesWithinBudget()) return;

    // These point into g_etcInfo and apps, so apps must not grow until decodeOffTheFrame has
    // copied the paths.
    std::vector<std::string*> large;
    auto verify = [&](std::string& path) {
        eng::ImageSize size;
        eng::readImageFileSize(path, size);
        // An image of 1024 x 1024 or more is queued unless its texture is already held; a smaller
        // one is loaded here, and dropped if that fails.
        if (size.pixels() >= kLargeImagePixels) {
            if (!eng::TextureCache::instance().getTexture(path)) large.push_back(&path);
            return true;
        }
        if (loadsAsImage(path)) return true;
        dropImage(path);
        return false;
    };
    for (_EtcInfo& etc : g_etcInfo)
        if (!verify(etc.image)) return;
    bool allStored = true;
    for (_IconInfo& app : apps) {
        // From here state means installed rather than stored, so the old meaning is gathered in
        // allStored before it is wiped.
        allStored = allStored && app.state == 1;
        app.state = 0;
        if (!verify(app.image)) return;
    }
    if (!allStored) return;
    for (const _EtcInfo& etc : g_etcInfo)
        if (etc.state != 1) return;
    if (large.empty()) {
        finishCheck();
        return;
    }
    decodeOffTheFrame(large);
}

// The flag and the full count are set before the first job starts, so no result can find a count
// that is too low. Each job holds its own copy of the path and no pointer to the manager.
void MoreManager::decodeOffTheFrame(const std::vector<std::string*>& paths) {
    checking_ = true;
    pendingDecodes_ = static_cast<int>(paths.size());
    eng::TextureLoader* loader = eng::TextureCache::instance().loader();
    const unsigned round = round_;
    for (std::string* path : paths) {
        const std::string file = *path;
        eng::BackgroundWork::instance().run<eng::DecodedImage>(
            [loader, file] { return loader->decodeImage(file); },
            [round, file](eng::DecodedImage image) {
                MoreManager* manager = m_Instance;
                // checking_ is also cleared by a failed decode, which makes the remaining results
                // of that batch drop out here.
                if (!manager || round != round_ || !manager->checking_) return;
                manager->decodeArrived(file, image);
            });
    }
}

void MoreManager::decodeArrived(const std::string& file, const eng::DecodedImage& image) {
    eng::TextureLoader* loader = eng::TextureCache::instance().loader();
    eng::Texture2D* texture = loader ? loader->textureFrom(image) : nullptr;
    if (!texture) {
        // Like an image that does not load on the frame: deleted, so it is fetched again next time.
        checking_ = false;
        // file is a copy held by the callback, not an entry's string, so dropImage can clear
        // entries while the comparison goes on.
        for (_EtcInfo& etc : g_etcInfo)
            if (etc.image == file) dropImage(etc.image);
        for (_IconInfo& app : apps)
            if (app.image == file) dropImage(app.image);
        return;
    }
    eng::TextureCache::instance().addTexture(file, texture);
    // With three images queued the count goes 2, 1, 0, and only the third result finishes the
    // check.
    if (--pendingDecodes_ > 0) return;
    checking_ = false;
    finishCheck();
}

// Marks the installed games by caseless package id. Names given to setPackagename after this has
// run do not change the marks of this catalogue.
void MoreManager::finishCheck() {
    for (const std::string& installed : installedPackages)
        for (_IconInfo& app : apps)
            if (more::equalsIgnoreCase(app.appId, installed)) app.state = 1;
    ready = true;
}

// The first question after a connection is a draw: with a rate of 10, remainders 0 to 9 out of 100
// say yes. It is used up even when the catalogue is not ready; later questions just return ready.
bool MoreManager::isMoreViewOk() {
    if (!firstAsk) return ready;
    firstAsk = false;
    if (noAutoShow || !ready) return false;
    std::srand(static_cast<unsigned>(eng::WallClock::nowMillis()));
    return std::rand() % 100 < rate;
}

// Leaves both outputs untouched while not ready. Otherwise at least twelve apps exist, so every
// slot is filled.
void MoreManager::getIconlist(_IconInfo (&icons)[kIconCount], _MoreEtcImgInfo& etc) {
    if (!ready) return;
    etc.bgImage = g_etcInfo[ETC_BG].image;
    etc.gotItImage = g_etcInfo[ETC_GOTIT].image;
    etc.iconBackImage = g_etcInfo[ETC_ICONBACK].image;
    etc.moreImage = g_etcInfo[ETC_MORE].image;
    etc.startImage = g_etcInfo[ETC_START].image;
    etc.closeImage = g_etcInfo[ETC_CLOSE].image;
    std::srand(static_cast<unsigned>(eng::WallClock::nowMillis()));
    std::vector<std::size_t> remaining(apps.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    for (int slot = 0; slot < kIconCount && !remaining.empty(); ++slot) {
        // Drawing from the indices still left prevents repeats: if position 3 is picked from 0, 1,
        // 2, 3, 4, app 3 is removed and the next pick of position 3 gives app 4.
        std::size_t pick = static_cast<std::size_t>(std::rand()) % remaining.size();
        icons[slot] = apps[remaining[pick]];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

bool MoreManager::is_exist_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Null, empty and overlong ids are ignored, as are ids beyond the first 1024.
void MoreManager::setPackagename(const char* package) {
    std::string id = bounded(package, kMaxPackageId);
    if (id.empty() || installedPackages.size() >= kMaxInstalled) return;
    installedPackages.push_back(id);
}

// No separator is inserted, so the writable path has to end with one.
std::string MoreManager::cachePath(const std::string& url) const {
    return eng::FileUtils::instance().getWritablePath() + more::cacheFileName(url);
}

bool MoreManager::loadsAsImage(const std::string& path) const {
    eng::TextureLoader* loader = eng::TextureCache::instance().loader();
    return loader && loader->loadImage(path) != nullptr;
}
