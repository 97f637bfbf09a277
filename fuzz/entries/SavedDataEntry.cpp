// SavedDataEntry.cpp: the five saved-data files. Whatever a file holds reads into the record
// without harm, and the record then written reads back as the same record.
#include "FuzzEntries.h"
#include "data/SavedItems.h"
#include "data/dDataManager.h"

namespace fuzz {

// The first byte chooses the file; the rest is its text.
int savedData(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    prepare();
    const saved::File& file = saved::file(data[0] % saved::kFileCount);
    dDataManager* record = dDataManager::SharedInstance();
    record->readData(file.name, text(data + 1, size - 1));
    const std::string written = record->fileText(file.name);
    record->readData(file.name, written);
    if (record->fileText(file.name) != written)
        fail("saved_data", "a written file reads back different values");
    settle();
    return 0;
}

}  // namespace fuzz
