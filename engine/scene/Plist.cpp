/*
 * Turns the XML text of a property list into a tree of PlistValue by recursive descent, in one
 * forward pass. parsePlist runs a Reader whose methods share one cursor, pos_: they move it past
 * what they accept, or record an error and return false, which every caller passes straight up.
 * parseValue picks the parser by element name, and dict and array call back into it one level
 * deeper. skipMisc has to run before readTag wherever whitespace or comments may stand, because
 * readTag insists on '<' at the cursor.
 */
#include "engine/scene/Plist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What readTag keeps of a tag, its attributes being dropped: <true/> becomes Empty with the name
// "true", </dict> becomes Close with the name "dict".
struct Tag {
    enum class Kind { Open, Close, Empty };
    Kind kind = Kind::Open;
    std::string name;
};

// Keeps a reference to the text, not a copy, so the string must outlive the reader. The cursor and
// error are not reset, so one reader serves one parse.
class Reader {
  public:
    explicit Reader(const std::string& xml) : s_(xml) {}

    // Inside <plist> there must be exactly one value, with only whitespace, comments and the like
    // around it. Any other first tag is taken as the value itself. Both routes start at depth 1,
    // so the wrapper does not count towards the nesting limit.
    bool parseDocument(PlistValue& out) {
        if (!skipMisc())
            return false;
        Tag tag;
        if (!readTag(tag))
            return false;
        if (tag.name == "plist") {
            if (tag.kind != Tag::Kind::Open)
                return fail("empty <plist>");
            if (!skipMisc())
                return false;
            Tag inner;
            if (!readTag(inner))
                return false;
            if (!parseValue(inner, out, 1))
                return false;
            if (!skipMisc())
                return false;
            Tag close;
            if (!readTag(close))
                return false;
            if (close.kind != Tag::Kind::Close || close.name != "plist")
                return fail("expected </plist> after the root value, found <" + close.name + ">");
            return true;
        }
        return parseValue(tag, out, 1);
    }

    std::string error() const { return error_ + " (at byte " + std::to_string(pos_) + ")"; }

  private:
    // The first message wins, being the closest to the cause. The constant false lets callers
    // report and leave in one statement.
    bool fail(const std::string& message) {
        if (error_.empty())
            error_ = message;
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    // At the end of the text this simply fails to match, but std::string::compare throws if pos_
    // is beyond the size, so no method may move the cursor past the end.
    bool startsWith(const char* text) const {
        return s_.compare(pos_, std::char_traits<char>::length(text), text) == 0;
    }

    // Skips whitespace, comments, processing instructions and the doctype.
    bool skipMisc() {
        for (;;) {
            while (!atEnd() && isSpace(s_[pos_]))
                ++pos_;
            if (startsWith("<!--")) {
                size_t end = s_.find("-->", pos_ + 4);
                if (end == std::string::npos)
                    return fail("unterminated comment");
                pos_ = end + 3;
            } else if (startsWith("<?")) {
                size_t end = s_.find("?>", pos_ + 2);
                if (end == std::string::npos)
                    return fail("unterminated processing instruction");
                pos_ = end + 2;
            } else if (startsWith("<!DOCTYPE")) {
                // A doctype can carry declarations in brackets, as in <!DOCTYPE plist [<!ELEMENT a
                // ANY>]>. The '>' of the inner declaration must not end it, so only one outside
                // the brackets counts.
                int bracket = 0;
                size_t i = pos_ + 9;
                for (; i < s_.size(); ++i) {
                    if (s_[i] == '[')
                        ++bracket;
                    else if (s_[i] == ']')
                        --bracket;
                    else if (s_[i] == '>' && bracket <= 0)
                        break;
                }
                if (i >= s_.size())
                    return fail("unterminated doctype");
                pos_ = i + 1;
            } else {
                return true;
            }
        }
    }

    // Needs the cursor exactly on '<' and leaves it just after '>'. Whether the tag fits its place
    // is for the caller to decide.
    bool readTag(Tag& tag) {
        if (atEnd())
            return fail("unexpected end of document");
        if (s_[pos_] != '<')
            return fail("expected an element, found text");
        ++pos_;
        tag.kind = Tag::Kind::Open;
        if (!atEnd() && s_[pos_] == '/') {
            tag.kind = Tag::Kind::Close;
            ++pos_;
        }
        size_t start = pos_;
        // Stopping at '/' as well keeps the slash of <true/> out of the name; the loop below then
        // turns the tag into Empty.
        while (!atEnd() && !isSpace(s_[pos_]) && s_[pos_] != '>' && s_[pos_] != '/')
            ++pos_;
        tag.name = s_.substr(start, pos_ - start);
        if (tag.name.empty())
            return fail("element without a name");
        // Attributes are skipped; quoted values may hold '>' or '/'.
        while (!atEnd() && s_[pos_] != '>') {
            char c = s_[pos_];
            if (c == '"' || c == '\'') {
                size_t end = s_.find(c, pos_ + 1);
                if (end == std::string::npos)
                    return fail("unterminated attribute value");
                pos_ = end + 1;
            } else if (c == '/') {
                if (tag.kind == Tag::Kind::Close)
                    return fail("malformed closing tag </" + tag.name + ">");
                ++pos_;
                while (!atEnd() && isSpace(s_[pos_]))
                    ++pos_;
                if (atEnd() || s_[pos_] != '>')
                    return fail("malformed empty element <" + tag.name + "/>");
                // The cursor now stands on '>', so the loop ends here and nothing can follow the
                // slash but whitespace.
                tag.kind = Tag::Kind::Empty;
            } else if (c == '<') {
                // Catches a tag whose '>' was forgotten, such as <dict <key>, before it swallows
                // the next element.
                return fail("'<' inside the tag <" + tag.name + ">");
            } else {
                ++pos_;
            }
        }
        if (atEnd())
            return fail("unterminated tag <" + tag.name + ">");
        ++pos_; // '>'
        return true;
    }

    // Character data up to the next '<', entities decoded; CDATA sections taken verbatim.
    bool readText(std::string& out) {
        out.clear();
        while (!atEnd()) {
            if (startsWith("<![CDATA[")) {
                size_t end = s_.find("]]>", pos_ + 9);
                if (end == std::string::npos)
                    return fail("unterminated CDATA section");
                out.append(s_, pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
                continue;
            }
            char c = s_[pos_];
            // The '<' stays unread so that the caller can read the tag it begins.
            if (c == '<')
                return true;
            if (c != '&') {
                out.push_back(c);
                ++pos_;
                continue;
            }
            size_t end = s_.find(';', pos_);
            // The limit keeps a stray '&' from pairing with a semicolon far off in the text. The
            // longest character reference needed, &#x10FFFF;, has its semicolon 9 bytes after the
            // '&', well within 12.
            if (end == std::string::npos || end - pos_ > 12)
                return fail("malformed entity");
            std::string entity = s_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            if (entity == "amp")
                out.push_back('&');
            else if (entity == "lt")
                out.push_back('<');
            else if (entity == "gt")
                out.push_back('>');
            else if (entity == "quot")
                out.push_back('"');
            else if (entity == "apos")
                out.push_back('\'');
            else if (entity.size() > 1 && entity[0] == '#') {
                bool hex = entity[1] == 'x' || entity[1] == 'X';
                const char* digits = entity.c_str() + (hex ? 2 : 1);
                char* stop = nullptr;
                // strtoul sets errno on overflow but never clears it, so an old value would make a
                // good reference look bad.
                errno = 0;
                unsigned long code = std::strtoul(digits, &stop, hex ? 16 : 10);
                if (*digits == '\0' || *stop != '\0' || errno || code == 0 || code > 0x10FFFF)
                    return fail("malformed character reference &" + entity + ";");
                appendUtf8(out, uint32_t(code));
            } else {
                return fail("unknown entity &" + entity + ";");
            }
        }
        return fail("unexpected end of document in text");
    }

    // Writes a code point as one to four UTF-8 bytes: the lead byte gives the length and each
    // later byte carries six bits. For 0x20AC the third branch gives 0xE0|2, 0x80|2 and 0x80|0x2C,
    // that is E2 82 AC.
    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out.push_back(char(code));
        } else if (code < 0x800) {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }

    // Text content of a simple element whose opening tag was read, up to its closing tag.
    bool readSimple(const Tag& open, std::string& text) {
        text.clear();
        // <string/> is the same as <string></string>: empty text, with no closing tag left to
        // read.
        if (open.kind == Tag::Kind::Empty)
            return true;
        if (!readText(text))
            return false;
        // Comments may sit inside the element; nothing else may.
        if (!skipMisc())
            return false;
        // Text after a comment is not joined to the text before it: readTag finds no '<' there and
        // the parse fails.
        Tag close;
        if (!readTag(close))
            return false;
        if (close.kind != Tag::Kind::Close || close.name != open.name)
            return fail("expected </" + open.name + ">, found <" + close.name + ">");
        return true;
    }

    static std::string trimmed(const std::string& text) {
        size_t b = 0, e = text.size();
        while (b < e && isSpace(text[b]))
            ++b;
        while (e > b && isSpace(text[e - 1]))
            --e;
        return text.substr(b, e - b);
    }

    // Takes a tag already read and consumes the rest of its element. The depth test comes before
    // any recursion, which bounds the stack: with a limit of 64, a value inside 64 nested
    // containers is at depth 65 and is refused.
    bool parseValue(const Tag& tag, PlistValue& out, int depth) {
        if (depth > kPlistMaxDepth)
            return fail("nesting deeper than " + std::to_string(kPlistMaxDepth));
        if (tag.kind == Tag::Kind::Close)
            return fail("unexpected </" + tag.name + ">");
        out = PlistValue();
        const std::string& name = tag.name;
        if (name == "dict")
            return parseDict(tag, out, depth);
        if (name == "array")
            return parseArray(tag, out, depth);
        if (name == "string" || name == "data" || name == "date") {
            out.type = PlistValue::Type::String;
            // The text is kept untrimmed, so spaces and newlines inside the element are part of
            // the value; only numbers and booleans are trimmed.
            return readSimple(tag, out.text);
        }
        if (name == "true" || name == "false") {
            out.type = PlistValue::Type::Boolean;
            out.boolean = name == "true";
            std::string text;
            if (!readSimple(tag, text))
                return false;
            if (!trimmed(text).empty())
                return fail("<" + name + "> must be empty");
            return true;
        }
        if (name == "integer" || name == "real") {
            std::string text;
            if (!readSimple(tag, text))
                return false;
            std::string number = trimmed(text);
            // Without this test an empty element would pass as 0, since the conversion would stop
            // at once on the terminator that is checked for below.
            if (number.empty())
                return fail("empty <" + name + ">");
            char* stop = nullptr;
            errno = 0;
            if (name == "integer") {
                out.type = PlistValue::Type::Integer;
                out.integer = std::strtoll(number.c_str(), &stop, 10);
            } else {
                out.type = PlistValue::Type::Real;
                out.real = std::strtod(number.c_str(), &stop);
                // strtod accepts words such as "inf" and "nan" and returns infinity on overflow;
                // none of these may reach a caller as a number.
                if (!std::isfinite(out.real))
                    return fail("<real> is not finite: " + number);
            }
            // The whole text must be used up, so "12px" fails at 'p'. ERANGE catches an integer
            // too large for 64 bits, which strtoll would otherwise clamp to the nearest limit.
            if (*stop != '\0' || errno == ERANGE)
                return fail("bad <" + name + ">: " + number);
            return true;
        }
        return fail("unknown element <" + name + ">");
    }

    // Reads key and value pairs until </dict>. Each turn of the loop consumes at least one tag or
    // fails, so it ends on any input.
    bool parseDict(const Tag& tag, PlistValue& out, int depth) {
        out.type = PlistValue::Type::Dict;
        if (tag.kind == Tag::Kind::Empty)
            return true;
        for (;;) {
            if (!skipMisc())
                return false;
            Tag keyTag;
            if (!readTag(keyTag))
                return false;
            if (keyTag.kind == Tag::Kind::Close) {
                if (keyTag.name != "dict")
                    return fail("expected </dict>, found </" + keyTag.name + ">");
                return true;
            }
            if (keyTag.name != "key")
                return fail("expected <key> in <dict>, found <" + keyTag.name + ">");
            std::string key;
            if (!readSimple(keyTag, key))
                return false;
            if (!skipMisc())
                return false;
            Tag valueTag;
            if (!readTag(valueTag))
                return false;
            // parseValue would refuse a closing tag too, but here the message can name the key.
            if (valueTag.kind == Tag::Kind::Close)
                return fail("key '" + key + "' has no value");
            PlistValue value;
            if (!parseValue(valueTag, value, depth + 1))
                return false;
            // Both lists grow together, and only once the value has parsed, so keys[i] always
            // belongs to items[i]. A repeated key is stored again rather than replaced.
            out.keys.push_back(std::move(key));
            out.items.push_back(std::move(value));
        }
    }

    bool parseArray(const Tag& tag, PlistValue& out, int depth) {
        out.type = PlistValue::Type::Array;
        if (tag.kind == Tag::Kind::Empty)
            return true;
        for (;;) {
            if (!skipMisc())
                return false;
            Tag itemTag;
            if (!readTag(itemTag))
                return false;
            if (itemTag.kind == Tag::Kind::Close) {
                if (itemTag.name != "array")
                    return fail("expected </array>, found </" + itemTag.name + ">");
                return true;
            }
            PlistValue item;
            if (!parseValue(itemTag, item, depth + 1))
                return false;
            // Items keep file order and may differ in type; keys stays empty for an array.
            out.items.push_back(std::move(item));
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;
};

} // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    if (type != Type::Dict)
        return nullptr;
    // Searching from the back makes the last of several equal keys win. The decrement inside the
    // condition lets the unsigned index stop cleanly at 0, also for an empty dict.
    for (size_t i = keys.size(); i-- > 0;)
        if (keys[i] == key)
            return &items[i];
    return nullptr;
}

bool parsePlist(const std::string& xml, PlistValue& out, std::string& error) {
    Reader reader(xml);
    // Parsing into a local leaves the caller's out untouched on failure; error is written only
    // then.
    PlistValue value;
    if (!reader.parseDocument(value)) {
        error = reader.error();
        return false;
    }
    out = std::move(value);
    return true;
}

} // namespace engine
