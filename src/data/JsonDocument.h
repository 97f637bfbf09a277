// JsonDocument.h: reading and writing the saved-data documents with the JSON library, and conversions
// that never throw whatever a document holds.
#pragma once

#include <json/json.h>

#include <string>

namespace jsondoc {

// Parses text, comments allowed. On failure `root` is left null and false is returned.
bool parse(const std::string& text, Json::Value& root);
// The library's styled form: indented, one member per line.
std::string styled(const Json::Value& value);

// The member named key of an object; null for a missing member or a root that is not an object.
const Json::Value& member(const Json::Value& root, const char* key);

// Numbers, booleans and null convert as the library does (null reads as 0 or false); values out of
// range are clamped; strings, arrays and objects read as 0 or false.
bool toBool(const Json::Value& value);
int toInt(const Json::Value& value);
unsigned toUInt(const Json::Value& value);

}  // namespace jsondoc
