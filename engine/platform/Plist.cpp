/*
 * Turns property-list XML into a tree of Values. A file is first located and loaded whole through
 * FileUtils, while text goes straight in; both then meet in one parse step, which has pugixml
 * build a document, picks the element holding the value and walks it recursively. A failure at any
 * depth unwinds the whole walk, so callers get either the complete tree or a null Value, never
 * part of a list. The reason goes to the log only.
 */
#include "platform/Plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/FileUtils.h"

namespace eng {

namespace {

// Deeper nesting than any real list needs; guards the recursion.
constexpr int kMaxDepth = 256;

// State of one walk over a document. The read methods return false on failure and set `out` only
// on success; readDict and readArray call back into readValue for what they contain.
struct Reader {
    std::string error;

    // The first message wins. It returns false so that a caller can record the error and leave in
    // one statement.
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }

    // Strips spaces, tabs and line breaks at both ends: "\n 42 \n" gives "42", and blank text
    // gives "". The number readers need this because they reject anything left after the digits.
    static std::string trimmed(const char* text) {
        const char* b = text;
        while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
        const char* e = b + std::strlen(b);
        while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r')) --e;
        return std::string(b, e);
    }

    bool readInteger(const pugi::xml_node& node, Value& out) {
        std::string text = trimmed(node.child_value());
        if (text.empty()) return fail("empty <integer>");
        errno = 0;
        char* end = nullptr;
        // Base 10 is fixed, so "010" is 10, and "0x1F" stops at the x and is refused below.
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (*end != '\0') return fail("bad <integer> \"" + text + "\"");
        // 3000000000 is above INT_MAX (2147483647) and so becomes the double 3000000000.0.
        if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            // Kept as a double rather than wrapped.
            out = Value(std::strtod(text.c_str(), nullptr));
        } else {
            out = Value(static_cast<int>(v));
        }
        return true;
    }

    bool readReal(const pugi::xml_node& node, Value& out) {
        std::string text = trimmed(node.child_value());
        if (text.empty()) return fail("empty <real>");
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (*end != '\0') return fail("bad <real> \"" + text + "\"");
        out = Value(v);
        return true;
    }

    // Takes the children in pairs, a <key> and the next element, skipping text between them. Key
    // text is used untrimmed, and a repeated key keeps its last value. An empty <dict> gives an
    // empty map, not a null Value.
    bool readDict(const pugi::xml_node& node, Value& out, int depth) {
        ValueMap map;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0)
                return fail(std::string("<") + child.name() + "> where a <key> belongs in <dict>");
            std::string key = child.child_value();
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) return fail("<key>" + key + "</key> has no value");
            Value v;
            if (!readValue(valueNode, v, depth + 1)) return false;
            map[key] = std::move(v);
            // Moves on to the value so that the loop's step lands on the next <key>; otherwise the
            // value itself would be checked as a key and refused.
            child = valueNode;
        }
        out = Value(std::move(map));
        return true;
    }

    bool readArray(const pugi::xml_node& node, Value& out, int depth) {
        ValueVector vec;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v;
            if (!readValue(child, v, depth + 1)) return false;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }

    bool readValue(const pugi::xml_node& node, Value& out, int depth) {
        // The outermost value has depth 0 and each container adds 1, so depth 256 is still read
        // and 257 fails.
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char* name = node.name();
        if (!std::strcmp(name, "dict")) return readDict(node, out, depth);
        if (!std::strcmp(name, "array")) return readArray(node, out, depth);
        if (!std::strcmp(name, "string")) {
            // Strings keep their surrounding whitespace, unlike dates and data below.
            out = Value(std::string(node.child_value()));
            return true;
        }
        if (!std::strcmp(name, "date") || !std::strcmp(name, "data")) {
            // The content stays text: <data> is not decoded, and line breaks inside it remain.
            out = Value(trimmed(node.child_value()));
            return true;
        }
        if (!std::strcmp(name, "integer")) return readInteger(node, out);
        if (!std::strcmp(name, "real")) return readReal(node, out);
        if (!std::strcmp(name, "true")) {
            out = Value(true);
            return true;
        }
        if (!std::strcmp(name, "false")) {
            out = Value(false);
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }
};

Value parseBuffer(const void* data, size_t size, const std::string& source) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        log("plist %s: XML error at offset %ld: %s", source.c_str(), static_cast<long>(result.offset),
            result.description());
        return Value();
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        log("plist %s: no document element", source.c_str());
        return Value();
    }
    pugi::xml_node valueNode = root;
    if (!std::strcmp(root.name(), "plist")) {
        // Cleared first, so that a <plist> without a child element is noticed below. Only the
        // first child element is read; later ones are ignored.
        valueNode = pugi::xml_node();
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element) {
                valueNode = c;
                break;
            }
        }
        if (!valueNode) {
            log("plist %s: <plist> holds no value", source.c_str());
            return Value();
        }
    }
    Reader reader;
    Value out;
    if (!reader.readValue(valueNode, out, 0)) {
        log("plist %s: %s", source.c_str(), reader.error.c_str());
        return Value();
    }
    return out;
}

}  // namespace

Value parsePlistText(const std::string& xml) { return parseBuffer(xml.data(), xml.size(), "text"); }

Value readPlistFile(const std::string& filename, std::size_t maxBytes) {
    auto* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(filename);
    if (path.empty()) {
        log("plist %s: file not found", filename.c_str());
        return Value();
    }
    std::vector<unsigned char> data;
    if (!fu->getDataFromFile(path, data, maxBytes)) {
        // The default maxBytes means no limit, so only a real limit is mentioned as a possible
        // cause.
        if (maxBytes == std::size_t(-1))
            log("plist %s: cannot read %s", filename.c_str(), path.c_str());
        else
            log("plist %s: cannot read %s, or it is larger than %zu bytes", filename.c_str(), path.c_str(), maxBytes);
        return Value();
    }
    return parseBuffer(data.data(), data.size(), filename);
}

}  // namespace eng
