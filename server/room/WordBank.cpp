/*
 * Loads the word lists into memory and answers lookups by category, letter and index. Both load
 * and fromTexts hand each text to add, which splits it at the commas, keeps the entries in their
 * places and counts the letters of the playable ones per category. word returns an entry as it
 * stands, while playable also applies the index and letter rules. The lookups are const and change
 * nothing, so the content is settled once the bank is built.
 */
#include "room/WordBank.h"

#include <fstream>
#include <iterator>

#include "core/Log.h"

namespace drelvan::room {

namespace {

// Indexed by category minus 20, so the order matters; the spellings become part of the paths load
// opens and must match the asset folders.
constexpr const char* kFolders[] = {"Food", "Animal", "Contry", "Job", "Sports", "Fashion"};

bool lettersOnly(const std::string& word) {
    if (word.empty() || word.size() > static_cast<std::size_t>(kMaxWordLength)) {
        return false;
    }
    for (const char c : word) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

// The texts between commas after the count; the last text counts only if a comma closes it.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = text.find(',');
    if (start == std::string::npos) {
        return words;
    }
    for (;;) {
        const std::size_t end = text.find(',', start + 1);
        if (end == std::string::npos) {
            return words;
        }
        words.push_back(text.substr(start + 1, end - start - 1));
        // The closing comma also opens the next text: "3,ant,,ape," gives ant, an empty text and
        // ape, so ape keeps index 2.
        start = end;
    }
}

}  // namespace

const char* categoryFolder(int category) {
    if (category < kFirstCategory || category > kLastCategory) {
        return "";
    }
    return kFolders[category - kFirstCategory];
}

WordBank WordBank::load(const std::string& assetsDir) {
    WordBank bank;
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const std::string path = assetsDir + "/" + categoryFolder(category) + "/" + letter;
            std::ifstream file(path, std::ios::binary);
            if (!file) {
                core::logLine("word lists: cannot read " + path);
                continue;
            }
            std::string text;
            // One byte more than the limit is asked for, so a file of 1,048,577 bytes or more
            // shows as too large without being read whole.
            text.resize(kMaxListBytes + 1);
            file.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<std::size_t>(file.gcount()));
            if (text.size() > kMaxListBytes) {
                core::logLine("word lists: " + path + " is too large, left out");
                continue;
            }
            bank.add(category, letter, text);
        }
    }
    return bank;
}

WordBank WordBank::fromTexts(const std::map<std::pair<int, char>, std::string>& lists) {
    WordBank bank;
    for (const auto& [key, text] : lists) {
        bank.add(key.first, key.second, text);
    }
    return bank;
}

void WordBank::add(int category, char letter, const std::string& text) {
    std::vector<std::string> words = splitWords(text);
    auto& weights = weights_[category];
    for (const std::string& word : words) {
        // Entries that fail this check stay in the list, as dropping them would shift the indexes
        // after them; they only add no weight.
        if (lettersOnly(word)) {
            for (const char c : word) {
                weights[static_cast<std::size_t>(c - 'a')] += 1;
            }
        }
    }
    lists_[{category, letter}] = std::move(words);
}

std::optional<std::string> WordBank::word(int category, char letter, int index) const {
    const auto it = lists_.find({category, letter});
    if (it == lists_.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size()) {
        return std::nullopt;
    }
    return it->second[static_cast<std::size_t>(index)];
}

bool WordBank::playable(int category, char letter, int index) const {
    // A negative index is left to word(), which finds nothing for it.
    if (index > kMaxAgreedIndex) {
        return false;
    }
    const std::optional<std::string> found = word(category, letter, index);
    return found && lettersOnly(*found);
}

int WordBank::agreeableCount(int category, char letter) const {
    const auto it = lists_.find({category, letter});
    if (it == lists_.end()) {
        return 0;
    }
    // A list of 200 entries gives 128, one of 50 gives 50.
    return static_cast<int>(std::min<std::size_t>(it->second.size(), kMaxAgreedIndex + 1));
}

const std::array<double, 26>& WordBank::letterWeights(int category) const {
    const auto it = weights_.find(category);
    if (it == weights_.end()) {
        return uniform_;
    }
    return it->second;
}

}  // namespace drelvan::room
