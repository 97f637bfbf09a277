// SettingsEntry.cpp: the stored-settings file. Whatever it holds reads without harm, and what it
// reads as is written back and read again unchanged.
#include "FuzzEntries.h"
#include "engine/platform/UserDefault.h"

namespace fuzz {

int storedSettings(const std::uint8_t* data, std::size_t size) {
    prepare();
    eng::UserDefault& settings = eng::UserDefault::instance();
    settings.loadFromText(text(data, size));
    const std::map<std::string, std::string> first = settings.values();
    for (const auto& [key, value] : first) {
        settings.getIntegerForKey(key, -1);
        settings.getBoolForKey(key, false);
    }
    const std::string written = settings.serialized();
    if (!settings.loadFromText(written)) fail("stored_settings", "the written form does not read back");
    if (settings.values() != first) fail("stored_settings", "the written form reads back different values");
    settings.reload();
    return 0;
}

}  // namespace fuzz
