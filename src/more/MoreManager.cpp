// MoreManager.cpp
#include "more/MoreManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "data/JsonDocument.h"
#include "engine/core/Texture.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/HttpClient.h"
#include "more/MoreRules.h"

namespace {

constexpr const char* kHostClass = "com/tavelin/util/MoreManager";
constexpr const char* kCdnMethod = "more_getCdnAddress";
constexpr const char* kCdnSignature = "()Ljava/lang/String;";
constexpr const char* kMainDocument = "/moregame/main.json";
constexpr int kHttpOk = 200;
constexpr short kDefaultRate = 10;
constexpr short kMaxRate = 100;
constexpr int kMinGames = MoreManager::kIconCount;
// Bounds on what a server or the host can make the catalogue hold.
constexpr std::size_t kMaxGames = 256;
constexpr std::size_t kMaxText = 2048;
constexpr std::size_t kMaxInstalled = 1024;
constexpr std::size_t kMaxPackageId = 256;

constexpr const char* kEtcKeys[MoreManager::kEtcCount] = {nullptr,        "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                                          "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};

struct GameKeys {
    const char* id;
    const char* allow;
    const char* deny;
};
constexpr GameKeys kGameKeys[] = {
    {"AOS_PACKAGE", "AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE"},
    {"iOS_APPID", "IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE"},
};

// A string member within the bound, else the fallback; never throws whatever the document holds.
std::string textOf(const Json::Value& object, const char* key, const char* fallback) {
    const Json::Value& value = jsondoc::member(object, key);
    if (!value.isString()) return fallback;
    std::string text = value.asString();
    return text.size() <= kMaxText ? text : fallback;
}

bool isUnset(const std::string& text) { return text.empty() || more::equalsIgnoreCase(text, "empty"); }

std::string bounded(const char* text, std::size_t bound) {
    if (!text) return "";
    std::string value(text);
    return value.size() <= bound ? value : "";
}

}  // namespace

MoreManager* MoreManager::m_Instance = nullptr;
unsigned MoreManager::round_ = 0;

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) m_Instance = new MoreManager();
    return m_Instance;
}

void MoreManager::closeInstance() {
    ++round_;
    if (m_Instance) m_Instance->release();
    m_Instance = nullptr;
}

std::string MoreManager::cdnAddress() {
    bool found = false;
    std::string base =
        eng::HostCalls::current().callStaticString(kHostClass, kCdnMethod, kCdnSignature, {}, found);
    if (!found || base.size() > kMaxText || !more::isWebUrl(base)) return "";
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

template <typename OnBody>
void MoreManager::request(const std::string& url, OnBody onBody) {
    if (!more::isWebUrl(url)) return;
    unsigned round = round_;
    eng::HttpClient::instance().get(url, [round, onBody](const eng::HttpResponse& response) {
        MoreManager* manager = m_Instance;
        if (!manager || round != round_) return;
        if (!response.succeed || response.statusCode != kHttpOk) return;
        onBody(manager, response);
    });
}

void MoreManager::connect_cdn(TAVE_OS os, TAVE_IMGTYPE imageType, TAVE_SCREEN screen, const char* package,
                              const char* country, const char*, bool noAuto) {
    ++round_;
    noAutoShow = noAuto;
    rate = kDefaultRate;
    ready = false;
    firstAsk = true;
    iconCount = etcCount = 0;
    apps.clear();
    for (_EtcInfo& etc : g_etcInfo) etc = _EtcInfo();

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
    Json::Value root;
    if (!jsondoc::parse(text, root)) return;
    std::string category = textOf(jsondoc::member(root, "APPS"), packageName.c_str(), "none");
    if (more::startsWithIgnoreCase(category, "none")) return;
    std::string url = textOf(jsondoc::member(root, "CATEGORYS"), category.c_str(), "none");
    if (more::startsWithIgnoreCase(url, "none")) return;
    connect_cdn_new(url.c_str());
}

void MoreManager::connect_cdn_new(const char* url) {
    if (!url) return;
    request(url,
            [](MoreManager* manager, const eng::HttpResponse& answer) { manager->setMoreJson(answer.body); });
}

void MoreManager::setMoreJson(const std::string& text) {
    Json::Value root;
    if (!jsondoc::parse(text, root) || !root.isObject()) return;

    std::string deny = textOf(root, "DENY_APPID", "empty");
    if (!isUnset(deny)) {
        std::vector<std::string> denied;
        parse(denied, deny, '|');
        for (const std::string& id : denied)
            if (more::equalsIgnoreCase(id, packageName)) return;
    }

    const Json::Value& rateValue = jsondoc::member(root, "RATE");
    rate = rateValue.isNumeric()
               ? static_cast<short>(std::clamp(jsondoc::toInt(rateValue), 0, static_cast<int>(kMaxRate)))
               : kDefaultRate;

    for (int i = 0; i < kEtcCount; ++i) {
        const char* key = kEtcKeys[i];
        if (i == ETC_BG) key = screenType == TAVE_SCREEN_COL ? "BG_IMG_URL_COL" : "BG_IMG_URL_ROW";
        g_etcInfo[i].image = textOf(root, key, "empty");
        if (more::equalsIgnoreCase(g_etcInfo[i].image, "empty")) return;
        setEtcProc(i);
    }

    const Json::Value& games = jsondoc::member(root, "PACKAGE");
    if (!games.isArray()) return;
    for (Json::ArrayIndex i = 0; i < games.size() && i < kMaxGames; ++i) addGame(games[i]);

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

void MoreManager::addGame(const Json::Value& game) {
    const GameKeys& keys = kGameKeys[osType];
    std::string id = textOf(game, keys.id, "empty");
    std::string allow = textOf(game, keys.allow, "empty");
    std::string deny = textOf(game, keys.deny, "empty");
    std::string imageUrl = textOf(game, "IMG_URL", "empty");
    if (isUnset(id) || isUnset(imageUrl) || !more::isWebUrl(imageUrl)) return;
    bool allowOpen = more::isOpenList(allow);
    bool denyOpen = more::isOpenList(deny);
    if ((!allowOpen || !denyOpen) && countryCode.empty()) return;
    if (more::equalsIgnoreCase(id, packageName)) return;
    if (!allowOpen) {
        if (!more::listNamesCountry(allow, countryCode)) return;
    } else if (!denyOpen && more::listNamesCountry(deny, countryCode)) {
        return;
    }

    _IconInfo app;
    app.appId = id;
    app.image = imageUrl + imageExt;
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

void MoreManager::iconArrived(const std::string& url, const std::string& body) {
    std::string path = cachePath(url);
    if (!eng::FileUtils::writeFileAtomically(path, body)) return;
    for (_IconInfo& app : apps) {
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
    std::string path = cachePath(url);
    if (!eng::FileUtils::writeFileAtomically(path, body)) return;
    for (_EtcInfo& etc : g_etcInfo) {
        if (etc.image != url) continue;
        etc.state = 1;
        etc.image = path;
        ++etcCount;
    }
    if (etcCount == kEtcCount) package_install_check();
}

void MoreManager::package_install_check() {
    if (ready || etcCount != kEtcCount || iconCount < kMinGames ||
        iconCount != static_cast<short>(apps.size()))
        return;
    // Without an image loader nothing can be checked, and a file must not be deleted for that.
    if (!eng::TextureCache::instance().loader()) return;
    for (_EtcInfo& etc : g_etcInfo) {
        if (etc.image.empty()) return;
        if (!loadsAsImage(etc.image)) {
            std::remove(etc.image.c_str());
            etc.image.clear();
            return;
        }
    }
    bool allStored = true;
    for (_IconInfo& app : apps) {
        allStored = allStored && app.state == 1;
        app.state = 0;
        if (app.image.empty()) return;
        if (!loadsAsImage(app.image)) {
            std::remove(app.image.c_str());
            app.image.clear();
            return;
        }
    }
    if (!allStored) return;
    for (const _EtcInfo& etc : g_etcInfo)
        if (etc.state != 1) return;
    for (const std::string& installed : installedPackages)
        for (_IconInfo& app : apps)
            if (more::equalsIgnoreCase(app.appId, installed)) app.state = 1;
    ready = true;
}

bool MoreManager::isMoreViewOk() {
    if (!firstAsk) return ready;
    firstAsk = false;
    if (noAutoShow || !ready) return false;
    std::srand(static_cast<unsigned>(eng::WallClock::nowMillis()));
    return std::rand() % 100 < rate;
}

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

void MoreManager::setPackagename(const char* package) {
    std::string id = bounded(package, kMaxPackageId);
    if (id.empty() || installedPackages.size() >= kMaxInstalled) return;
    installedPackages.push_back(id);
}

std::string MoreManager::cachePath(const std::string& url) const {
    return eng::FileUtils::instance().getWritablePath() + more::cacheFileName(url);
}

bool MoreManager::loadsAsImage(const std::string& path) const {
    eng::TextureLoader* loader = eng::TextureCache::instance().loader();
    return loader && loader->loadImage(path) != nullptr;
}
