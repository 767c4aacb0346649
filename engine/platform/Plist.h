// XML property lists read into Value: <dict> becomes a ValueMap, <array> a
// ValueVector, <string>/<date>/<data> strings, <integer> an int (a double
// when it does not fit), <real> a double, <true/>/<false/> booleans.
#pragma once

#include <cstddef>
#include <string>

#include "base/Value.h"

namespace eng {

// Reads a property-list file, found through the FileUtils search paths (or
// given as an absolute path). A missing or malformed file is logged and
// gives a null Value, and so does one of more than `maxBytes` (not read).
Value readPlistFile(const std::string& filename, std::size_t maxBytes = std::size_t(-1));

// Parses property-list XML text. Malformed text is logged and gives a null
// Value. The document element is normally <plist> holding one value; a bare
// value element (e.g. <dict>) is accepted as well.
Value parsePlistText(const std::string& xml);

}  // namespace eng
