// SpriteFrame.cpp: frames and the property-list sheet reader.
#include "engine/core/SpriteFrame.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/AssetSource.h"

namespace eng {
namespace {

// The small part of the property-list model a sheet uses.
struct PlistValue {
    enum class Type { None, Dict, Array, String, Number, Bool } type = Type::None;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;
    std::string text;
    double number = 0;
    bool flag = false;

    const PlistValue* get(const char* key) const {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }
    std::string str(const char* key) const {
        const PlistValue* v = get(key);
        return v && v->type == Type::String ? v->text : std::string();
    }
    bool boolean(const char* key) const {
        const PlistValue* v = get(key);
        return v && v->type == Type::Bool && v->flag;
    }
    int integer(const char* key, int fallback) const {
        const PlistValue* v = get(key);
        return v && v->type == Type::Number ? static_cast<int>(v->number) : fallback;
    }
};

PlistValue parseValue(const tinyxml2::XMLElement* element, int depth) {
    PlistValue value;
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
            child = item;
        }
    } else if (tag == "array") {
        value.type = PlistValue::Type::Array;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            value.array.push_back(parseValue(child, depth + 1));
    } else if (tag == "string") {
        value.type = PlistValue::Type::String;
        value.text = element->GetText() ? element->GetText() : "";
    } else if (tag == "integer" || tag == "real") {
        value.type = PlistValue::Type::Number;
        value.number = element->GetText() ? std::strtod(element->GetText(), nullptr) : 0;
    } else if (tag == "true" || tag == "false") {
        value.type = PlistValue::Type::Bool;
        value.flag = tag == "true";
    }
    return value;
}

// "{{1,2},{3,4}}" or "{1,2}" -> the numbers in order.
std::vector<float> numbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.' || *p == '+') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool parseRect(const std::string& text, Rect& out) {
    std::vector<float> n = numbers(text);
    if (n.size() != 4 || n[2] < 0 || n[3] < 0) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

Vec2 parseVec(const std::string& text) {
    std::vector<float> n = numbers(text);
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2();
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    auto* frame = new SpriteFrame();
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

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::string text;
    if (!AssetSource::current().readAsset(plistName, text)) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const auto* root = doc.FirstChildElement("plist");
    PlistValue top = parseValue(root ? root->FirstChildElement("dict") : nullptr, 0);
    std::string textureName;
    if (const PlistValue* meta = top.get("metadata")) {
        textureName = meta->str("realTextureFileName");
        if (textureName.empty()) textureName = meta->str("textureFileName");
    }
    if (textureName.empty()) {
        textureName = plistName;
        auto dot = textureName.find_last_of('.');
        if (dot != std::string::npos) textureName.erase(dot);
        textureName += ".png";
    } else if (textureName.find('/') == std::string::npos) {
        textureName = directoryOf(plistName) + textureName;
    }
    // A texture name reaching outside the sheet's folder tree is not followed.
    if (textureName.find("..") != std::string::npos) return false;
    Texture2D* texture = TextureCache::instance().addImage(textureName);
    if (!texture) return false;
    return addSpriteFramesFromText(text, texture, plistName);
}

bool SpriteFrameCache::addSpriteFramesFromText(const std::string& plistText, Texture2D* texture,
                                               const std::string& /*source*/) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(plistText.data(), plistText.size()) != tinyxml2::XML_SUCCESS) return false;
    const auto* root = doc.FirstChildElement("plist");
    PlistValue top = parseValue(root ? root->FirstChildElement("dict") : nullptr, 0);
    const PlistValue* frames = top.get("frames");
    if (!frames || frames->type != PlistValue::Type::Dict) return false;
    int format = 2;
    if (const PlistValue* meta = top.get("metadata")) format = meta->integer("format", 2);

    std::vector<std::pair<std::string, SpriteFrame*>> parsed;
    for (const auto& [name, entry] : frames->dict) {
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        if (format == 3) {
            if (!parseRect(entry.str("textureRect"), rect)) return false;
            offset = parseVec(entry.str("spriteOffset"));
            Vec2 source = parseVec(entry.str("spriteSourceSize"));
            original = Size(source.x, source.y);
            rotated = entry.boolean("textureRotated");
        } else {
            if (!parseRect(entry.str("frame"), rect)) return false;
            offset = parseVec(entry.str("offset"));
            Vec2 source = parseVec(entry.str("sourceSize"));
            original = Size(source.x, source.y);
            rotated = format == 2 && entry.boolean("rotated");
        }
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        // The picture must lie inside the texture; a sheet that says otherwise is rejected whole.
        float w = rotated ? rect.size.height : rect.size.width;
        float h = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + w > static_cast<float>(texture->width()) ||
            rect.origin.y + h > static_cast<float>(texture->height()))
            return false;
        parsed.emplace_back(name, SpriteFrame::create(texture, rect, rotated, offset, original));
    }
    for (auto& [name, frame] : parsed) addSpriteFrame(frame, name);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        ++failed_;
        if (missObserver_) missObserver_(name);
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    failed_ = 0;
}

}  // namespace eng
