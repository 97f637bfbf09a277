// MoreManager.h: the more-games catalogue: fetches the two documents and the images from the
// content-delivery endpoint, caches the images in the writable directory, filters the games and
// decides when the catalogue may be shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "more/MoreDocument.h"

enum TAVE_OS { TAVE_OS_ANDROID = 0, TAVE_OS_IOS = 1 };
enum TAVE_IMGTYPE { TAVE_IMGTYPE_WEBP = 0, TAVE_IMGTYPE_PNG = 1 };
enum TAVE_SCREEN { TAVE_SCREEN_ROW = 0, TAVE_SCREEN_COL = 1 };

struct _IconInfo {
    int state = 0;  // while loading: stored locally; after the check: installed on the device
    std::string image;
    std::string appId;
};

struct _MoreEtcImgInfo {
    std::string bgImage, gotItImage, iconBackImage, moreImage, startImage, closeImage;
};

struct _EtcInfo {
    int state = 0;  // 1: stored locally
    std::string image;
};

class MoreManager : public eng::Ref {
public:
    static constexpr int kIconCount = 12;
    static constexpr int kEtcCount = 6;
    enum EtcIndex { ETC_BG, ETC_GOTIT, ETC_ICONBACK, ETC_MORE, ETC_START, ETC_CLOSE };

    static MoreManager* getInstance();
    // Drops the singleton; responses still on their way are then ignored.
    static void closeInstance();

    void connect_cdn(TAVE_OS os, TAVE_IMGTYPE imageType, TAVE_SCREEN screen, const char* package,
                     const char* country, const char* reserved, bool noAuto);
    void connect_cdn_new(const char* url);
    void setMoreJson_main(const std::string& text);
    void setMoreJson(const std::string& text);
    static void parse(std::vector<std::string>& out, const std::string& text, char separator);
    void setEtcProc(int index);
    void package_install_check();
    bool isMoreViewOk();
    void getIconlist(_IconInfo (&icons)[kIconCount], _MoreEtcImgInfo& etc);
    static bool is_exist_file(const std::string& path);
    void setPackagename(const char* package);

    std::uint8_t osType = TAVE_OS_ANDROID;
    std::uint8_t screenType = TAVE_SCREEN_ROW;
    short rate = 10;
    bool ready = false;
    bool firstAsk = true;
    bool noAutoShow = false;
    short iconCount = 0;
    short etcCount = 0;
    std::string imageExt = ".webp";
    std::string packageName;
    std::string countryCode;
    std::vector<_IconInfo> apps;
    std::vector<std::string> installedPackages;
    _EtcInfo g_etcInfo[kEtcCount];

private:
    MoreManager() = default;
    ~MoreManager() override = default;
    // The endpoint's base address as the host supplies it; "" when it supplies none.
    static std::string cdnAddress();
    // GETs the URL; the answer's body reaches `onBody` only for a 200 answer to this request round.
    template <typename OnBody>
    void request(const std::string& url, OnBody onBody);
    void addGame(const more::Game& game);
    void pruneCache(const more::Catalogue& catalogue);
    // Checks an image's declared size and stores it in the bounded cache; false (logged) when refused.
    bool storeImage(const std::string& url, const std::string& body);
    // Deletes a stored image that cannot be used, so it is fetched again next time, and clears path.
    void dropImage(std::string& path);
    // Every image within its pixel bound, and a screen and the whole catalogue within theirs.
    bool imagesWithinBudget();
    void decodeOffTheFrame(const std::vector<std::string*>& paths);
    void decodeArrived(const std::string& file, const eng::DecodedImage& image);
    void finishCheck();
    void fetchIcon(const std::string& url);
    void iconArrived(const std::string& url, const std::string& body);
    void etcArrived(const std::string& url, const std::string& body);
    std::string cachePath(const std::string& url) const;
    bool loadsAsImage(const std::string& path) const;

    bool checking_ = false;  // large images are being decoded off the frame
    int pendingDecodes_ = 0;
    static MoreManager* m_Instance;
    static unsigned round_;
};
