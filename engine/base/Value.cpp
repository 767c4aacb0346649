/*
 * Converts, compares and prints a variant whose type tag decides which of its separate fields
 * counts. Conversions never fail: a kind that has no sensible result yields false, zero, an empty
 * string or an empty container. Comparison and description recurse through nested arrays and
 * dictionaries.
 */
#include "base/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng {

const Value Value::Null;

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN: return _bool;
        case Type::INTEGER: return _int != 0;
        case Type::DOUBLE: return _double != 0;
        // Only these three texts are false, and the match is exact: "0.0" and "False" both count
        // as true.
        case Type::STRING: return !(_string.empty() || _string == "0" || _string == "false");
        default: return false;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::BOOLEAN: return _bool ? 1 : 0;
        case Type::INTEGER: return _int;
        case Type::DOUBLE: {
            // Saturated: a double beyond int's range (a property list's
            // too-large <integer>, say) or NaN has no int value of its own.
            using Limits = std::numeric_limits<int>;
            if (std::isnan(_double)) return 0;
            if (_double >= static_cast<double>(Limits::max())) return Limits::max();
            if (_double <= static_cast<double>(Limits::min())) return Limits::min();
            // Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The range checks
            // above must come first, since casting an out-of-range double to int is undefined.
            return static_cast<int>(_double);
        }
        // Reads the leading number and ignores the rest: "12px" gives 12 and "px" gives 0.
        case Type::STRING: return std::atoi(_string.c_str());
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN: return _bool ? 1 : 0;
        case Type::INTEGER: return _int;
        case Type::DOUBLE: return _double;
        case Type::STRING: return std::atof(_string.c_str());
        default: return 0;
    }
}

std::string Value::asString() const {
    char buf[64];
    switch (_type) {
        case Type::BOOLEAN: return _bool ? "true" : "false";
        case Type::INTEGER: std::snprintf(buf, sizeof buf, "%d", _int); return buf;
        // Seven significant digits, so the text may not convert back to the same double:
        // 1234567.89 becomes "1234568" and 12345678 becomes "1.234568e+07".
        case Type::DOUBLE: std::snprintf(buf, sizeof buf, "%.7g", _double); return buf;
        case Type::STRING: return _string;
        default: return "";
    }
}

namespace {
// One shared fallback for every value of another kind. It is cleared on each call, so whatever a
// caller writes into it is gone the next time it is handed out and never reaches the Value.
ValueVector& emptyVector() {
    static ValueVector v;
    v.clear();
    return v;
}
ValueMap& emptyMap() {
    static ValueMap m;
    m.clear();
    return m;
}
}  // namespace

const ValueVector& Value::asValueVector() const { return _type == Type::VECTOR ? _vector : emptyVector(); }
const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? _map : emptyMap(); }
ValueVector& Value::asValueVector() { return _type == Type::VECTOR ? _vector : emptyVector(); }
ValueMap& Value::asValueMap() { return _type == Type::MAP ? _map : emptyMap(); }

bool Value::operator==(const Value& o) const {
    // No conversion between kinds: the integer 1 and the double 1.0 are unequal.
    if (_type != o._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BOOLEAN: return _bool == o._bool;
        case Type::INTEGER: return _int == o._int;
        case Type::DOUBLE: return _double == o._double;
        case Type::STRING: return _string == o._string;
        case Type::VECTOR: return _vector == o._vector;
        case Type::MAP: return _map == o._map;
    }
    return false;
}

// The caller has already placed the text for the first line, so only the inner lines and the
// closing bracket are padded, two spaces per level. An array of 1 and 2 at indent 0 gives "[", "
// 1,", "  2" and "]" on four lines.
void Value::describe(std::string& out, int indent) const {
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    switch (_type) {
        case Type::NONE: out += "null"; break;
        case Type::STRING: out += "\"" + _string + "\""; break;
        case Type::VECTOR:
            out += "[\n";
            for (size_t i = 0; i < _vector.size(); ++i) {
                out += pad + "  ";
                _vector[i].describe(out, indent + 1);
                out += i + 1 < _vector.size() ? ",\n" : "\n";
            }
            out += pad + "]";
            break;
        case Type::MAP: {
            out += "{\n";
            size_t i = 0;
            for (const auto& kv : _map) {
                out += pad + "  \"" + kv.first + "\": ";
                kv.second.describe(out, indent + 1);
                // The counter is raised before the test, so the last entry gets no comma.
                out += ++i < _map.size() ? ",\n" : "\n";
            }
            out += pad + "}";
            break;
        }
        default: out += asString(); break;
    }
}

std::string Value::getDescription() const {
    std::string out;
    describe(out, 0);
    return out;
}

}  // namespace eng
