// CatalogueEntry.cpp: the catalogue's main and category documents from the content-delivery
// server, read as for an Android device in Korea. What is read stays within the catalogue's bounds.
#include "FuzzEntries.h"
#include "more/MoreDocument.h"
#include "more/MoreRules.h"

namespace fuzz {

int catalogueDocument(const std::uint8_t* data, std::size_t size) {
    const std::string input = text(data, size);
    const std::string address = more::categoryAddress(input, "com.tavelin.drelvan");
    if (address.size() > more::kMaxText) fail("catalogue_document", "a category address over the bound");
    more::Reader reader;
    reader.packageName = "com.tavelin.drelvan";
    reader.countryCode = "kr";
    reader.imageExt = ".webp";
    reader.screenType = size % 2;
    more::Catalogue catalogue;
    if (!more::readCatalogue(input, reader, catalogue)) return 0;
    if (catalogue.games.size() > more::kMaxGames) fail("catalogue_document", "more games than the bound");
    if (catalogue.rate < 0 || catalogue.rate > 100) fail("catalogue_document", "a rate out of 0..100");
    for (const more::Game& game : catalogue.games) {
        if (!more::isWebUrl(game.imageUrl)) fail("catalogue_document", "a game image that is no web address");
        const std::string name = more::cacheFileName(game.imageUrl);
        if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
            fail("catalogue_document", "a cache name that leaves the writable directory");
    }
    return 0;
}

}  // namespace fuzz
