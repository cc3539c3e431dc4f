#pragma once
// A small reader for XML property lists (dict, key, string, integer, real, true, false, array;
// data and date are kept as their text). Malformed input is rejected with a reason; the reader
// never loops without consuming input and refuses nesting deeper than kMaxDepth.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PlistValue {
    enum class Type { String, Integer, Real, Boolean, Array, Dict };
    Type type = Type::String;
    std::string text;              // String (also data and date)
    int64_t integer = 0;           // Integer
    double real = 0;               // Real
    bool boolean = false;          // Boolean
    std::vector<PlistValue> items; // Array items, or Dict values
    std::vector<std::string> keys; // Dict keys, parallel to items, in file order

    bool isDict() const { return type == Type::Dict; }
    bool isNumber() const { return type == Type::Integer || type == Type::Real; }
    double number() const { return type == Type::Integer ? double(integer) : real; }
    // The value under a key of a dict (the last one when a key repeats), or nullptr.
    const PlistValue* find(const std::string& key) const;
};

constexpr int kPlistMaxDepth = 64;

// Parses a whole document whose root element is <plist> (or a bare value).
bool parsePlist(const std::string& xml, PlistValue& out, std::string& error);

} // namespace engine
