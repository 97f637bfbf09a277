// dDataManager.h: the player's saved progress and settings, the word bank and the cloud snapshot.
#pragma once

#include <cstdint>
#include <string>

// Saved items; the number is also the index of the item's JSON key. Items are grouped into files
// in number order (see SavedItems.h).
enum _allData {
    DATA_PERSONALINFO = 0,
    DATA_WRITEREVIEW = 1,
    DATA_FACE = 2,
    DATA_SOUND = 3,
    DATA_FOOD = 4,
    DATA_ANIMALS = 5,
    DATA_NATIONS = 6,
    DATA_JOBS = 7,
    DATA_SPORTS = 8,
    DATA_FASHION = 9,
    DATA_MULTIWIN = 10,
    DATA_MULTILOSE = 11,
    DATA_SURVIVALFIRST = 12,
    DATA_SURVIVALSECOND = 13,
    DATA_SURVIVALTHIRD = 14,
    DATA_FOODSCORE = 15,
    DATA_ANIMALSCORE = 16,
    DATA_NATIONSCORE = 17,
    DATA_JOBSCORE = 18,
    DATA_SPORTSCORE = 19,
    DATA_FASHIONSCORE = 20,
    DATA_HINTCOUNT = 21,
    DATA_ADMOBCOUNT = 22,
    DATA_REVIEWCOUNT = 23,
    DATA_HINTDAYTIME = 24,
    DATA_HINTZEROTIME = 25,
};

// Where LoadFile looks: assets through the search paths, saved data in the writable directory.
enum _dataType {
    FILE_ASSET = 0,
    FILE_WRITABLE = 1,
};

// Screens read the record's fields directly and change them only through the save operations.
// Single-threaded: the engine thread only, host callbacks included.
class dDataManager {
public:
    static constexpr int kHintCountMax = 5;

    // Created on first use, loading the five saved-data files (missing ones get their defaults).
    static dDataManager* SharedInstance();
    // Drops the singleton so the next SharedInstance() loads the files again (tests).
    static void resetSharedInstance();

    // Saved-data store.
    void loadData(const char* file, int& item);
    // Applies the text of the named saved-data file to the record, as loading it does.
    void readData(const char* file, const std::string& text);
    std::string LoadFile(const char* name, _dataType type);
    void saveBaseData(_allData item, bool value);
    // Versus wins and losses add; the three survival bests are replaced.
    void saveRareData(_allData item, int value);
    // Adds; the hint stock is then kept within 0..kHintCountMax.
    void saveOftenData(_allData item, int value);
    void saveUIntData(_allData item, unsigned value);
    // Inserts a survival result into the best three; an equal result ranks below the stored one.
    void saveRankData(int result);
    void saveData(const char* file);
    // The text saveData writes for the named file ("" for a name that is not saved data).
    std::string fileText(const char* file);
    // Replaces the named file of the writable directory as a whole; a failed write keeps the old file.
    void writeFileData(std::string file, const char* text);
    // Sum of the six category scores.
    int loadTotalScore();

    // Word bank: draws the next word into dGamehandler for its mode and category.
    void loadQuestion();
    // Second half of a draw: words is the list after its count, starting at the comma that ends it;
    // letter is the list's letter (0 for the fixed list).
    void selectQuestion(std::string words, char letter, int count);
    // Versus receiving side: loads the word the opponent drew (dNetworkManager's letter and index).
    void loadMultiQuestion();

    // Cloud snapshot: sends the progress to the host as text message 71; applies one from the host.
    void saveSnapshot();
    void loadSnapshot(std::string text);

    bool personalinfo = false;
    bool writereview = false;
    bool face = false;
    bool sound = true;
    bool food = false;
    bool animals = false;
    bool nations = false;
    bool jobs = false;
    bool sports = false;
    bool fashion = false;
    int multiwin = 0;
    int multilose = 0;
    int survivalfirst = 0;
    int survivalsecond = 0;
    int survivalthird = 0;
    int foodscore = 0;
    int animalscore = 0;
    int nationscore = 0;
    int jobscore = 0;
    int sportscore = 0;
    int fashionscore = 0;
    int hintcount = kHintCountMax;
    int admobcount = 0;
    int reviewcount = 0;
    unsigned hintdaytime = 0;
    unsigned hintzerotime = 0;

    // When the snapshot's values of the rare and the often file last changed (milliseconds since the
    // epoch, saved in each file as "progresstime"); 0 for files written before stamps, the oldest.
    int64_t rareprogresstime = 0;
    int64_t oftenprogresstime = 0;

private:
    enum class DrawOutcome { Accepted, Stopped, Retry };

    dDataManager() = default;
    void loadAll();
    // Stamps the group of `file` as changed now, later than any earlier stamp even if the clock
    // went back.
    void markProgress(const char* file);
    DrawOutcome drawOnce(unsigned& lastSeed, bool& seeded);
    DrawOutcome pickWord(const std::string& words, char letter, int count);
};
