// SavedItems.h: the table of saved items (key, record field, default) and the five files that
// group them.
#pragma once

#include <variant>

#include "data/dDataManager.h"

namespace saved {

using Field = std::variant<bool dDataManager::*, int dDataManager::*, unsigned dDataManager::*>;

struct Item {
    const char* key;
    Field field;
    long long defaultValue;  // 0 or 1 for flags
};

struct File {
    const char* name;
    int firstItem;
    int itemCount;  // the value type of its members is that of its items' fields
};

constexpr int kItemCount = 26;
constexpr int kFileCount = 5;

// Indexed by _allData.
const Item& item(int number);
// In loading order; each file holds the items firstItem .. firstItem + itemCount - 1.
const File& file(int index);
// The file of that name, or null for a name that is not saved data.
const File* findFile(const char* name);

}  // namespace saved
