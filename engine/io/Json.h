#pragma once
// A small JSON value type, so code outside engine/io never includes a JSON library.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class JsonValue {
  public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : type_(Type::Bool), bool_(b) {}
    JsonValue(int v) : type_(Type::Number), number_(v), isInteger_(true) {}
    JsonValue(int64_t v) : type_(Type::Number), number_(double(v)), isInteger_(true) {}
    JsonValue(double v) : type_(Type::Number), number_(v) {}
    JsonValue(const char* s) : type_(Type::String), string_(s) {}
    JsonValue(std::string s) : type_(Type::String), string_(std::move(s)) {}
    static JsonValue array() {
        JsonValue v;
        v.type_ = Type::Array;
        return v;
    }
    static JsonValue object() {
        JsonValue v;
        v.type_ = Type::Object;
        return v;
    }

    // Parses text; nullopt on any syntax error. Depth and size are bounded.
    static std::optional<JsonValue> parse(const std::string& text);
    // Compact text; `indent` >= 0 pretty-prints.
    std::string dump(int indent = -1) const;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool(bool fallback = false) const { return isBool() ? bool_ : fallback; }
    double asNumber(double fallback = 0) const { return isNumber() ? number_ : fallback; }
    const std::string& asString() const; // "" unless a string

    // Objects keep their members in insertion order.
    bool has(const std::string& key) const;
    const JsonValue* find(const std::string& key) const; // nullptr when absent or not an object
    JsonValue& operator[](const std::string& key);       // makes an object member
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return members_; }

    void push(JsonValue v); // appends to an array
    const std::vector<JsonValue>& items() const { return items_; }
    size_t size() const { return isArray() ? items_.size() : members_.size(); }

  private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    bool isInteger_ = false;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

} // namespace engine
