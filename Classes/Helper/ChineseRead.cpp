/*
 * Finds a text by parsing the table into `words` and searching the dictionary in its first
 * element; each failure ends in the same log line and empty string.
 */
#include "ChineseRead.h"

#include "base/Log.h"
#include "platform/Plist.h"

ChineseRead* ChineseRead::mInstance = nullptr;

ChineseRead* ChineseRead::getInstance() {
    if (!mInstance) mInstance = new ChineseRead();
    return mInstance;
}

std::string ChineseRead::ChineseWord(const char* key) {
    words = eng::readPlistFile("ChineseWords.xml").asValueVector();
    // A std::string cannot be built from null, so a null key becomes "".
    const std::string name = key ? key : "";
    if (!words.empty()) {
        const eng::ValueMap dict = words[0].asValueMap();
        auto it = dict.find(name);
        if (it != dict.end()) return it->second.asString();
    }
    eng::log("ChineseWords.xml has no text for key \"%s\"", name.c_str());
    return std::string();
}
