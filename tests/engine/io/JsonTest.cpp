/*
 * Pins down how JsonValue parses, prints and builds values. Many checks go through roundTrip(),
 * which parses a text and dumps it again, so one string comparison covers both directions. The
 * rest look at single accessors, at values built in code, and at input that must be refused for
 * its syntax, depth or size.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::JsonValue;

namespace {

std::string roundTrip(const std::string& text) {
    auto v = JsonValue::parse(text);
    // The marker is not valid JSON, so it can't be mistaken for the dump of an accepted value.
    return v ? v->dump() : "<refused>";
}

TEST(Json, CompactTextRoundTripsExactly) {
    const char* texts[] = {
        R"({"zeta":1,"alpha":[true,false,null,"x"],"mid":{"z":-2.5,"a":""}})",
        R"([])",
        R"({})",
        R"([[],{},[{}]])",
        R"("just a string")",
        R"(-17)",
        R"({"url":"https://example.test/p?a=1&b=2","icon":"https://example.test/i.png"})",
    };
    for (const char* text : texts)
        EXPECT_EQ(roundTrip(text), text);
}

TEST(Json, ObjectsKeepMemberOrder) {
    auto v = JsonValue::parse(R"({"url":"u","icon":"i","game":"g","a":1})");
    ASSERT_TRUE(v && v->isObject());
    std::vector<std::string> keys;
    for (const auto& [key, value] : v->members())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"url", "icon", "game", "a"}));
    // find() returns a pointer that is null for an absent key, while reading a member as the wrong
    // type gives the fallback instead of failing.
    EXPECT_EQ(v->find("icon")->asString(), "i");
    EXPECT_TRUE(v->has("game"));
    EXPECT_FALSE(v->has("absent"));
    EXPECT_EQ(v->find("absent"), nullptr);
    EXPECT_EQ(v->find("a")->asString(), ""); // not a string
    EXPECT_EQ(v->find("url")->asNumber(-1), -1);

    JsonValue built = JsonValue::object();
    built["second"] = 2;
    built["first"] = 1;
    // Assigning to an existing key keeps its position, so "second" stays in front and the size
    // stays 2.
    built["second"] = "replaced in place";
    EXPECT_EQ(built.dump(), R"({"second":"replaced in place","first":1})");
    EXPECT_EQ(built.size(), 2u);
}

TEST(Json, WholeNumbersPrintWithoutADecimalPoint) {
    // The number is printed from its value, not its source text: 3.0 becomes 3 and 1e2 becomes
    // 100, but 1.5e300 keeps an exponent. 123456789012 does not fit in 32 bits and must not be
    // cut.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"3", "3"},
        {"3.0", "3"},
        {"-0.5", "-0.5"},
        {"1e2", "100"},
        {"0.1", "0.1"},
        {"123456789012", "123456789012"},
        {"1.5e300", "1.5e+300"},
        {"-2147483648", "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
    EXPECT_EQ(JsonValue(7).dump(), "7");
    EXPECT_EQ(JsonValue(int64_t(1) << 40).dump(), "1099511627776");
    EXPECT_EQ(JsonValue(2.25).dump(), "2.25");
}

TEST(Json, StringsAreEscapedAndUtf8PassesThrough) {
    std::string raw = "q\" b\\ nl\n tab\t ctl\x01 del\x7f \xc3\xa9 \xe6\x97\xa5 /";
    JsonValue s(raw);
    std::string text = s.dump();
    EXPECT_EQ(text, "\"q\\\" b\\\\ nl\\n tab\\t ctl\\u0001 del\x7f \xc3\xa9 \xe6\x97\xa5 /\"");
    auto back = JsonValue::parse(text);
    ASSERT_TRUE(back && back->isString());
    EXPECT_EQ(back->asString(), raw);

    // Escapes in the input decode to UTF-8, surrogate pairs included.
    auto decoded = JsonValue::parse(R"("\u00e9\ud83d\ude00\n")");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->asString(), "\xc3\xa9\xf0\x9f\x98\x80\n");

    // Bytes that are not UTF-8 still give text that parses.
    JsonValue invalid(std::string("bad \xff byte"));
    // Only parseability is required here; what takes the place of the bad byte is left open.
    EXPECT_TRUE(JsonValue::parse(invalid.dump()).has_value()) << invalid.dump();
}

TEST(Json, PrettyPrintingParsesBackToTheSameValue) {
    std::string compact = R"({"a":[1,{"b":null}],"c":"d","e":{}})";
    auto v = JsonValue::parse(compact);
    ASSERT_TRUE(v);
    std::string pretty = v->dump(2);
    // Each level indents by two spaces, but an empty object stays on one line as {}.
    EXPECT_EQ(pretty, "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n"
                      "  \"c\": \"d\",\n  \"e\": {}\n}");
    EXPECT_EQ(roundTrip(pretty), compact);
}

TEST(Json, MalformedInputIsRefused) {
    const char* texts[] = {
        "",
        "   ",
        "{",
        "[1,]",
        R"({"a" 1})",
        "nul",
        R"("unterminated)",
        "[1] trailing",
        "{'a':1}",
        R"({"a":1,})",
        "01",
        "[1 2]",
        "\"ctl\x01\"",
        "NaN",
        R"({"a":})",
    };
    for (const char* text : texts)
        EXPECT_FALSE(JsonValue::parse(text).has_value()) << text;
    // The explicit length of 7 keeps the NUL and the text behind it. A parser that stopped at the
    // NUL would see a valid [1] and accept it.
    EXPECT_FALSE(JsonValue::parse(std::string("[1]\0[2]", 7)).has_value());
}

TEST(Json, DeepNestingIsRefusedWithoutCrashing) {
    EXPECT_FALSE(JsonValue::parse(std::string(1000000, '[')).has_value());
    // Every bracket is closed, so the syntax is valid and only the depth can be the reason for the
    // refusal. The objects below are balanced in the same way.
    std::string deepArrays = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(JsonValue::parse(deepArrays).has_value());
    std::string deepObjects;
    for (int i = 0; i < 5000; ++i)
        deepObjects += R"({"a":)";
    deepObjects.append("1").append(5000, '}');
    EXPECT_FALSE(JsonValue::parse(deepObjects).has_value());

    // Moderate depth is fine, and brackets inside strings do not count as nesting.
    std::string moderate = std::string(100, '[') + std::string(100, ']');
    EXPECT_EQ(roundTrip(moderate), moderate);
    std::string bracketsInString = "[\"";
    // The string holds 5000 brackets, then an escaped quote and a brace. Anything that counts
    // depth must skip that escaped quote, or it would take the string as ended too early.
    bracketsInString.append(5000, '[').append("\\\"{\"]");
    EXPECT_EQ(roundTrip(bracketsInString), bracketsInString);
}

TEST(Json, OversizedInputIsRefused) {
    // The size limit lies somewhere between the 1 MiB text, which must parse, and this one of 9
    // MiB.
    std::string huge = "\"" + std::string(9u << 20, 'a') + "\"";
    EXPECT_FALSE(JsonValue::parse(huge).has_value());
    std::string large = "\"" + std::string(1u << 20, 'a') + "\"";
    EXPECT_TRUE(JsonValue::parse(large).has_value());
}

TEST(Json, BuildingArraysAndTypeQueries) {
    JsonValue list; // null becomes an array on the first push
    list.push(1);
    list.push("two");
    list.push(JsonValue::object());
    // Pushing nullptr appends a null element, which is why the size is 4.
    list.push(nullptr);
    EXPECT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.dump(), R"([1,"two",{},null])");
    EXPECT_EQ(JsonValue(true).asBool(), true);
    EXPECT_EQ(JsonValue("x").asBool(true), true); // fallback for the wrong type
    // JSON has no way to write NaN, so it prints as null.
    EXPECT_EQ(JsonValue(std::nan("")).dump(), "null");
}

} // namespace
