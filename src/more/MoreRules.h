// MoreRules.h: the text rules of the more-games catalogue: list splitting, caseless comparisons,
// which addresses may be fetched and where a fetched image is stored.
#pragma once

#include <string>
#include <vector>

namespace more {

// Splits at every separator; empty elements are kept and nothing is trimmed.
void parse(std::vector<std::string>& out, const std::string& text, char separator);

// ASCII letters compare without case; other bytes must match exactly.
bool equalsIgnoreCase(const std::string& a, const std::string& b);
bool startsWithIgnoreCase(const std::string& text, const std::string& prefix);

// "empty", "" and "all" leave a country list open.
bool isOpenList(const std::string& list);
// Whether some element of a "|" list of country codes names the device's country (the first two
// characters of each, without case).
bool listNamesCountry(const std::string& list, const std::string& country);

// Only plain http and https addresses are followed.
bool isWebUrl(const std::string& url);

// The file name an image is cached under: the part of the URL after the last '/' when it is a
// plain name ([A-Za-z0-9._-], not starting with '.'), else a name derived from a hash of the URL,
// so a downloaded address never reaches outside the writable directory.
std::string cacheFileName(const std::string& url);

}  // namespace more
