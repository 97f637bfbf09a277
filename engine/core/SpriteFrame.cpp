// SpriteFrame.cpp: frames and the property-list sheet reader.
#include "engine/core/SpriteFrame.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/AssetSource.h"

namespace eng {
namespace {

// No sheet coordinate, size or format number comes near this; beyond it a value can only be damage,
// and it would overflow the conversions to int and the positions computed from it.
constexpr double kMaxSheetNumber = 1e6;

// strtod yields infinity for text such as 1e999 and can yield NaN; both are refused here. The
// limit itself still passes, on either side of zero.
bool inSheetRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSheetNumber; }

// The small part of the property-list model a sheet uses.
struct PlistValue {
    // Tells which field below holds the value. None stands for a null, too deeply nested or
    // unrecognised element; a Number also keeps its text for error messages.
    enum class Type { None, Dict, Array, String, Number, Bool } type = Type::None;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;
    std::string text;
    double number = 0;
    bool flag = false;

    // On anything but a Dict the map is empty, so the lookup gives null and callers need not check
    // the type first.
    const PlistValue* get(const char* key) const {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }
    // A missing key and a value of another type both read as empty text, which parseRect then
    // refuses and parseVec turns into (0, 0).
    std::string str(const char* key) const {
        const PlistValue* v = get(key);
        return v && v->type == Type::String ? v->text : std::string();
    }
    bool boolean(const char* key) const {
        const PlistValue* v = get(key);
        return v && v->type == Type::Bool && v->flag;
    }
    // False for a number out of the sheet range; `why` then names it.
    bool integer(const char* key, int fallback, int& out, std::string& why) const {
        const PlistValue* v = get(key);
        out = fallback;
        // A missing or non-numeric entry is no error; the fallback already in `out` stands.
        if (!v || v->type != Type::Number) return true;
        if (!inSheetRange(v->number)) {
            why = std::string(key) + " " + v->text + " is out of range";
            return false;
        }
        // The range check has to come first, since converting a double that int cannot hold is
        // undefined. The fraction is dropped, so 2.9 becomes 2.
        out = static_cast<int>(v->number);
        return true;
    }
};

PlistValue parseValue(const tinyxml2::XMLElement* element, int depth) {
    PlistValue value;
    // The limit bounds the recursion on deeply nested input: the top dict is depth 0, and an
    // element at depth 33 reads as None. A null element, from a document without plist or dict,
    // ends the same way.
    if (!element || depth > 32) return value;
    std::string tag = element->Name();
    if (tag == "dict") {
        value.type = PlistValue::Type::Dict;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::string(child->Name()) != "key") continue;
            const char* key = child->GetText();
            const auto* item = child->NextSiblingElement();
            if (!item) break;
            value.dict[key ? key : ""] = parseValue(item, depth + 1);
            // The value is the element right after its key, so the loop skips past it to look for
            // the next key. When a key occurs twice, the later value wins.
            child = item;
        }
    } else if (tag == "array") {
        value.type = PlistValue::Type::Array;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            value.array.push_back(parseValue(child, depth + 1));
    } else if (tag == "string") {
        value.type = PlistValue::Type::String;
        // GetText returns null for an empty element, which must not reach the string.
        value.text = element->GetText() ? element->GetText() : "";
    } else if (tag == "integer" || tag == "real") {
        value.type = PlistValue::Type::Number;
        value.text = element->GetText() ? element->GetText() : "";
        value.number = std::strtod(value.text.c_str(), nullptr);
    } else if (tag == "true" || tag == "false") {
        value.type = PlistValue::Type::Bool;
        value.flag = tag == "true";
    }
    return value;
}

// "{{1,2},{3,4}}" or "{1,2}" -> the numbers in order. False, with `why` naming the value, when one
// is not finite or out of the sheet range.
bool numbers(const std::string& text, std::vector<float>& out, std::string& why) {
    out.clear();
    const char* p = text.c_str();
    while (*p) {
        // Braces, commas and spaces cannot start a number and are stepped over, so the nesting
        // itself is not checked.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.' || *p == '+') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot converts to nothing and leaves `end` at `p`; without the step
            // forward the loop would never finish.
            if (end == p) {
                ++p;
                continue;
            }
            if (!inSheetRange(v)) {
                why = "number " + std::string(p, static_cast<std::size_t>(end - p)) +
                      " is out of range in \"" + text + "\"";
                return false;
            }
            out.push_back(static_cast<float>(v));
            p = end;
        } else {
            ++p;
        }
    }
    return true;
}

bool parseRect(const std::string& text, Rect& out, std::string& why) {
    std::vector<float> n;
    // A wrong count or a negative size fails without touching `why`, so the caller can tell it
    // from a range error and report a bad rectangle instead.
    if (!numbers(text, n, why) || n.size() != 4 || n[2] < 0 || n[3] < 0) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// A missing or incomplete pair reads as (0, 0); a number out of range refuses the sheet.
bool parseVec(const std::string& text, Vec2& out, std::string& why) {
    std::vector<float> n;
    if (!numbers(text, n, why)) return false;
    out = n.size() == 2 ? Vec2(n[0], n[1]) : Vec2();
    return true;
}

// The slash is kept, so the result can be put straight before a file name: "ui/hero.plist" gives
// "ui/", and a bare name gives "".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    auto* frame = new SpriteFrame();
    // The new frame is left to autorelease, so whoever keeps it needs a reference of its own, as
    // frames_ and a sprite's frame_ have.
    frame->autorelease();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return frame;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

// Parses the sheet only to find its texture, loads that, then passes the same text to
// addSpriteFramesFromText, which parses it again and adds the frames.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    rejection_.clear();
    auto refuse = [&](const std::string& why) {
        rejection_ = plistName + ": " + why;
        return false;
    };
    std::string text;
    if (!AssetSource::current().readAsset(plistName, text)) return refuse("cannot be read");
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return refuse("not XML");
    const auto* root = doc.FirstChildElement("plist");
    PlistValue top = parseValue(root ? root->FirstChildElement("dict") : nullptr, 0);
    std::string textureName;
    if (const PlistValue* meta = top.get("metadata")) {
        // The real texture name is preferred over the plain one. With neither, the sheet's own
        // name is used with its extension replaced: "ui/hero.plist" leads to "ui/hero.png".
        textureName = meta->str("realTextureFileName");
        if (textureName.empty()) textureName = meta->str("textureFileName");
    }
    if (textureName.empty()) {
        textureName = plistName;
        auto dot = textureName.find_last_of('.');
        if (dot != std::string::npos) textureName.erase(dot);
        textureName += ".png";
    } else if (textureName.find('/') == std::string::npos) {
        // A bare name is looked for beside the sheet; one that contains a slash is used as
        // written.
        textureName = directoryOf(plistName) + textureName;
    }
    // A texture name reaching outside the sheet's folder tree is not followed.
    if (textureName.find("..") != std::string::npos) return refuse("texture " + textureName + " is outside");
    Texture2D* texture = TextureCache::instance().addImage(textureName);
    if (!texture) return refuse("texture " + textureName + " cannot be loaded");
    return addSpriteFramesFromText(text, texture, plistName);
}

// Works in two passes so that a refused sheet leaves the cache as it was: each frame is first
// parsed and checked into `parsed`, and only when all have passed are they stored. `texture` must
// not be null, as its size is read for each frame.
bool SpriteFrameCache::addSpriteFramesFromText(const std::string& plistText, Texture2D* texture,
                                               const std::string& source) {
    rejection_.clear();
    auto refuse = [&](const std::string& why) {
        rejection_ = source + ": " + why;
        return false;
    };
    tinyxml2::XMLDocument doc;
    if (doc.Parse(plistText.data(), plistText.size()) != tinyxml2::XML_SUCCESS) return refuse("not XML");
    const auto* root = doc.FirstChildElement("plist");
    PlistValue top = parseValue(root ? root->FirstChildElement("dict") : nullptr, 0);
    const PlistValue* frames = top.get("frames");
    if (!frames || frames->type != PlistValue::Type::Dict) return refuse("no frames");
    // A sheet without metadata or a format number is read as format 2.
    int format = 2;
    std::string why;
    if (const PlistValue* meta = top.get("metadata"))
        if (!meta->integer("format", 2, format, why)) return refuse(why);

    std::vector<std::pair<std::string, SpriteFrame*>> parsed;
    for (const auto& [name, entry] : frames->dict) {
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        Vec2 sourceSize;
        // Format 3 uses its own key names. Any other number takes the second branch, where
        // rotation is honoured for format 2 alone.
        if (format == 3) {
            if (!parseRect(entry.str("textureRect"), rect, why) ||
                !parseVec(entry.str("spriteOffset"), offset, why) ||
                !parseVec(entry.str("spriteSourceSize"), sourceSize, why))
                return refuse(name + ": " + (why.empty() ? "bad rectangle" : why));
            original = Size(sourceSize.x, sourceSize.y);
            rotated = entry.boolean("textureRotated");
        } else {
            if (!parseRect(entry.str("frame"), rect, why) || !parseVec(entry.str("offset"), offset, why) ||
                !parseVec(entry.str("sourceSize"), sourceSize, why))
                return refuse(name + ": " + (why.empty() ? "bad rectangle" : why));
            original = Size(sourceSize.x, sourceSize.y);
            rotated = format == 2 && entry.boolean("rotated");
        }
        // Without a usable source size the picture counts as untrimmed, so its own size becomes
        // the original.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        // The picture must lie inside the texture; a sheet that says otherwise is rejected whole.
        float w = rotated ? rect.size.height : rect.size.width;
        // A rotated picture fills the texture with its sides swapped: one of 30 by 50 covers 50 by
        // 30. At x 206 in a texture 256 wide it just fits, since 206 + 50 may equal the width.
        float h = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + w > static_cast<float>(texture->width()) ||
            rect.origin.y + h > static_cast<float>(texture->height()))
            return refuse(name + ": outside the texture");
        parsed.emplace_back(name, SpriteFrame::create(texture, rect, rotated, offset, original));
    }
    // A name already in the cache is replaced by this sheet's frame; a sprite showing the old one
    // keeps it through its own reference.
    for (auto& [name, frame] : parsed) addSpriteFrame(frame, name);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        // A miss is counted before the observer hears of it, so failedLookups already includes it
        // there.
        ++failed_;
        if (missObserver_) missObserver_(name);
        return nullptr;
    }
    // The cache keeps its reference; a caller that wants the frame beyond removeAll or a
    // replacement must hold one too.
    return it->second.get();
}

// Also restarts the miss count, while the observer and the last rejection stay.
void SpriteFrameCache::removeAll() {
    frames_.clear();
    failed_ = 0;
}

}  // namespace eng
