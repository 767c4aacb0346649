/*
 * Holds integer settings in a map and mirrors them to a plist file. Each method that takes a key
 * locks _mutex and calls loadLocked, which reads the file on the first call only; a change is then
 * followed by saveLocked, which writes out the whole map. The two Locked helpers take no lock
 * themselves, so their caller must already hold _mutex.
 */
#include "platform/UserDefault.h"

#include <pugixml.hpp>

#include <sstream>

#include "base/Log.h"
#include "base/Value.h"
#include "base/FileUtils.h"
#include "platform/Plist.h"

namespace eng {

namespace {
UserDefault* sharedInstance = nullptr;
}

UserDefault* UserDefault::getInstance() {
    if (!sharedInstance) sharedInstance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
    return sharedInstance;
}

// Pointers obtained earlier from getInstance dangle after this call. Calling it with no instance
// does nothing.
void UserDefault::destroyInstance() {
    delete sharedInstance;
    sharedInstance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {}

void UserDefault::loadLocked() {
    if (_loaded) return;
    // Set before the file is looked at, so a missing or unreadable file is tried once and not
    // again on every access.
    _loaded = true;
    auto* fu = FileUtils::getInstance();
    if (!fu->isFileExist(_filePath)) return;
    Value root = readPlistFile(_filePath, kMaxFileBytes);
    if (root.getType() != Value::Type::MAP) {
        log("settings %s are unreadable; starting with none", _filePath.c_str());
        return;
    }
    for (const auto& kv : root.asValueMap()) {
        // Entries left out here also vanish from the file at the next save, because saveLocked
        // writes _values alone.
        if (kv.second.getType() == Value::Type::INTEGER)
            _values[kv.first] = kv.second.asInt();
        else
            log("settings %s: \"%s\" is not an integer; ignored", _filePath.c_str(), kv.first.c_str());
    }
}

bool UserDefault::saveLocked() {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    auto dict = plist.append_child("dict");
    // A plist dictionary is a flat sequence in which each key is directly followed by its value,
    // so the two appends must stay paired and in this order.
    for (const auto& kv : _values) {
        dict.append_child("key").text().set(kv.first.c_str());
        dict.append_child("integer").text().set(kv.second);
    }
    std::ostringstream out;
    doc.save(out, "  ");
    if (!FileUtils::getInstance()->writeStringToFile(out.str(), _filePath)) {
        log("settings %s could not be saved", _filePath.c_str());
        return false;
    }
    return true;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    _values[key] = value;
    // If the write fails, the new value still holds in memory, and the next save tries it again.
    saveLocked();
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    return _values.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    // erase returns 0 for an absent key, which spares a needless write of the file.
    if (_values.erase(key)) saveLocked();
}

}  // namespace eng
