// Display texts by key from the text table "ChineseWords.xml": a property
// list whose root array's first element is a dictionary of UTF-8 texts.
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Value.h"

class ChineseRead : public eng::Ref {
public:
    static ChineseRead* getInstance();

    // The text stored under `key`, read from the file anew on every call.
    // A missing key, or a table that is missing or malformed, gives "" (and
    // a log line naming the key).
    std::string ChineseWord(const char* key);

    ~ChineseRead() override {}

private:
    ChineseRead() {}

    eng::ValueVector words;  // the table's root array, from the last lookup

    static ChineseRead* mInstance;
};
