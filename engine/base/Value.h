// A variant value: null, bool, int, double, string, array or dictionary.
// Property lists and the text table are read into it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v) : _type(Type::BOOLEAN), _bool(v) {}
    explicit Value(int v) : _type(Type::INTEGER), _int(v) {}
    explicit Value(double v) : _type(Type::DOUBLE), _double(v) {}
    explicit Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
    explicit Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
    explicit Value(ValueVector v) : _type(Type::VECTOR), _vector(std::move(v)) {}
    explicit Value(ValueMap v) : _type(Type::MAP), _map(std::move(v)) {}

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    // Conversions between the scalar kinds; a container converts to the
    // kind's zero value. Text converts by its leading number.
    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;

    // Container access: empty containers when the value is of another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Readable text of the whole value, containers included.
    std::string getDescription() const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value Null;

private:
    void describe(std::string& out, int indent) const;

    Type _type = Type::NONE;
    bool _bool = false;
    int _int = 0;
    double _double = 0;
    std::string _string;
    ValueVector _vector;
    ValueMap _map;
};

}  // namespace eng
