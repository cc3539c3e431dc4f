/*
 * Reads JSON text into JsonValue trees and writes them back as text. parse() checks size, NUL
 * bytes and nesting before the nlohmann parser sees the text, then fromOrdered() copies the
 * result, keeping members in order. dump() walks a tree through dumpInto(), which calls itself for
 * each child and appends to one output string. Refused and malformed input is logged and gives
 * nullopt instead of an exception.
 */
#include "engine/io/Json.h"
#include "engine/system/Services.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <version>

namespace engine {
namespace {

constexpr const char* kTag = "Json";
constexpr size_t kMaxInputBytes = 8u << 20;
// Conversion and destruction of JsonValue recurse, so the depth is bounded well below what
// the stack can take.
constexpr int kMaxDepth = 256;

using Ordered = nlohmann::ordered_json;

// Deepest array/object nesting of the text, ignoring brackets inside strings. Stops counting
// once past `limit`.
int nestingDepth(const std::string& text, int limit) {
    // Unmatched closing brackets can take depth below zero; such text is malformed, so parse()
    // still refuses it.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash shields just the next character: in "a\"[" the inner quote does not end
            // the string, so the bracket is not counted, while in "a\\" the last quote does end
            // it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest)
                deepest = depth;
            // With a limit of 256 the scan ends at the 257th open level and returns 257, which is
            // enough for the caller's test.
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

JsonValue fromOrdered(const Ordered& j) {
    switch (j.type()) {
    case Ordered::value_t::boolean:
        return JsonValue(j.get<bool>());
    case Ordered::value_t::number_integer:
        return JsonValue(j.get<int64_t>());
    case Ordered::value_t::number_unsigned: {
        uint64_t u = j.get<uint64_t>();
        // Non-negative integers are parsed as unsigned. Up to 9223372036854775807 they fit
        // int64_t; 9223372036854775808 does not, so it goes in as a double, which keeps the
        // magnitude but may round the last digits of larger numbers.
        return u <= uint64_t(INT64_MAX) ? JsonValue(int64_t(u)) : JsonValue(double(u));
    }
    case Ordered::value_t::number_float:
        return JsonValue(j.get<double>());
    case Ordered::value_t::string:
        return JsonValue(j.get<std::string>());
    case Ordered::value_t::array: {
        JsonValue out = JsonValue::array();
        for (const auto& item : j)
            out.push(fromOrdered(item));
        return out;
    }
    case Ordered::value_t::object: {
        JsonValue out = JsonValue::object();
        for (const auto& [key, value] : j.items())
            out[key] = fromOrdered(value);
        return out;
    }
    default:
        return JsonValue();
    }
}

} // namespace

std::optional<JsonValue> JsonValue::parse(const std::string& text) {
    if (text.size() > kMaxInputBytes) {
        logWarn(kTag, "refused " + std::to_string(text.size()) + " bytes of JSON (limit " +
                          std::to_string(kMaxInputBytes) + ")");
        return std::nullopt;
    }
    // The parser would take a NUL byte as the end of the text and accept what came before.
    if (text.find('\0') != std::string::npos) {
        logWarn(kTag, "refused JSON containing a NUL byte");
        return std::nullopt;
    }
    if (nestingDepth(text, kMaxDepth) > kMaxDepth) {
        logWarn(kTag, "refused JSON nested deeper than " + std::to_string(kMaxDepth));
        return std::nullopt;
    }
    // With exceptions off, malformed or empty text yields a discarded value instead of a throw.
    Ordered parsed = Ordered::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        logWarn(kTag, "malformed JSON (" + std::to_string(text.size()) + " bytes)");
        return std::nullopt;
    }
    // The text null gives an optional that holds a null value, which callers can tell from the
    // nullopt of a failure.
    return fromOrdered(parsed);
}

const std::string& JsonValue::asString() const {
    // Static because the function returns a reference, which needs something lasting to refer to
    // when the value is not a string.
    static const std::string empty;
    return isString() ? string_ : empty;
}

bool JsonValue::has(const std::string& key) const {
    return find(key) != nullptr;
}

const JsonValue* JsonValue::find(const std::string& key) const {
    if (!isObject())
        return nullptr;
    for (const auto& [k, v] : members_)
        if (k == key)
            return &v;
    return nullptr;
}

JsonValue& JsonValue::operator[](const std::string& key) {
    // A null turns into an object quietly, so nested members can be built up in one expression;
    // any other value is discarded with a warning.
    if (!isObject()) {
        if (!isNull())
            logWarn(kTag, "member \"" + key + "\" set on a non-object; it becomes one");
        *this = object();
    }
    for (auto& [k, v] : members_)
        if (k == key)
            return v;
    // Merely looking up a missing key adds it with a null value; find() and has() test for a key
    // without changing the object.
    members_.emplace_back(key, JsonValue());
    return members_.back().second;
}

void JsonValue::push(JsonValue v) {
    if (!isArray()) {
        if (!isNull())
            logWarn(kTag, "push on a non-array; it becomes one");
        *this = array();
    }
    items_.push_back(std::move(v));
}

namespace {

#if defined(__cpp_lib_to_chars)
char* shortestDouble(char* first, char* last, double number) {
    return std::to_chars(first, last, number).ptr; // shortest form that reads back equal
}
#else
// A standard library without floating-point to_chars (the browser build's): the fewest
// significant digits that read back equal.
char* shortestDouble(char* first, char* last, double number) {
    int n = 0;
    // 0.1 stops at one digit and 1/3 at 16. max_digits10 is 17, enough for any finite double to
    // read back equal, so the last try always succeeds.
    for (int digits = 1; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        n = std::snprintf(first, size_t(last - first), "%.*g", digits, number);
        if (std::strtod(first, nullptr) == number)
            break;
    }
    return first + n;
}
#endif

// Whole numbers print without a decimal point, whether they were built from an int or read
// as "3.0".
void appendNumber(std::string& out, double number) {
    if (!std::isfinite(number)) { // JSON has no NaN or infinity
        out += "null";
        return;
    }
    // 32 bytes hold the longest shortest forms, such as -2.2250738585072014e-308 with 24
    // characters. 3.0 prints as 3; 1e300 is whole too but goes to shortestDouble(), because
    // converting it to int64_t would be undefined.
    char buf[32];
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    char* end = std::trunc(number) == number && std::fabs(number) <= kExactIntegers
                    ? std::to_chars(buf, buf + sizeof buf, int64_t(number)).ptr
                    : shortestDouble(buf, buf + sizeof buf, number);
    out.append(buf, end);
}

// Valid UTF-8 passes through as it is; control characters, quotes and backslashes are escaped
// and bytes that are not UTF-8 become U+FFFD, so the output always parses.
void appendString(std::string& out, const std::string& s) {
    Ordered j = s;
    // The library's default error handler would throw on bytes that are not UTF-8.
    out += j.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

void appendIndent(std::string& out, int indent, int level) {
    // A negative indent means compact output, while 0 still breaks lines. Indent 2 at level 3
    // gives a newline and 6 spaces.
    if (indent < 0)
        return;
    out += '\n';
    out.append(size_t(indent) * size_t(level), ' ');
}

void dumpInto(std::string& out, const JsonValue& v, int indent, int level);

} // namespace

std::string JsonValue::dump(int indent) const {
    std::string out;
    dumpInto(out, *this, indent, 0);
    return out;
}

namespace {

void dumpInto(std::string& out, const JsonValue& v, int indent, int level) {
    const char* colon = indent >= 0 ? ": " : ":";
    switch (v.type()) {
    case JsonValue::Type::Null:
        out += "null";
        break;
    case JsonValue::Type::Bool:
        out += v.asBool() ? "true" : "false";
        break;
    case JsonValue::Type::Number:
        appendNumber(out, v.asNumber());
        break;
    case JsonValue::Type::String:
        appendString(out, v.asString());
        break;
    case JsonValue::Type::Array: {
        out += '[';
        bool first = true;
        for (const auto& item : v.items()) {
            if (!first)
                out += ',';
            first = false;
            appendIndent(out, indent, level + 1);
            dumpInto(out, item, indent, level + 1);
        }
        // If first is still true there were no items, and an empty array stays [] even in indented
        // output. Otherwise the bracket goes back to the array's own level, one less than its
        // items.
        if (!first)
            appendIndent(out, indent, level);
        out += ']';
        break;
    }
    case JsonValue::Type::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : v.members()) {
            if (!first)
                out += ',';
            first = false;
            appendIndent(out, indent, level + 1);
            appendString(out, key);
            out += colon;
            dumpInto(out, value, indent, level + 1);
        }
        if (!first)
            appendIndent(out, indent, level);
        out += '}';
        break;
    }
    }
}

} // namespace
} // namespace engine
