// WordListEntry.cpp: a word list, as shipped or as a hostile build could ship it.
#include "FuzzEntries.h"
#include "data/WordList.h"

namespace fuzz {

int wordList(const std::uint8_t* data, std::size_t size) {
    const std::string list = text(data, size);
    const wordlist::Split split = wordlist::splitCount(list);
    const long long indices[] = {-1, 0, 1, split.count - 1LL, split.count, split.count + 1LL, 1LL << 40};
    for (long long index : indices) {
        std::string word;
        if (!wordlist::wordAt(split.words, index, word)) continue;
        if (word.find(',') != std::string::npos) fail("word_list", "a word holds a comma");
        if (wordlist::usableWord(word) && word.size() > wordlist::kMaxWordLength)
            fail("word_list", "a usable word is too long");
    }
    return 0;
}

}  // namespace fuzz
