/*
 * Turns an AtlasDescription into property-list XML and back. Writing sorts a copy of the frames by
 * name and streams fixed markup around their values. Reading goes in two stages: a Reader scans
 * the text tag by tag and builds a tree of Values, then parseAtlasPlist looks up the keys it needs
 * in that tree and converts their text to integers. The scanner's position moves only forward, so
 * each nested value must be consumed completely before the next key is read. Failures come back as
 * an empty result with the reason in the error string.
 */
#include "AtlasPlist.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

namespace assetgen {

namespace {

// Quotes are left as they are because the results are only placed between tags, not inside
// attributes.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Decodes in a single pass and never rescans its own output, so "&amp;lt;" becomes "&lt;" and not
// "<".
std::string unescapeXml(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (auto [entity, c] : entities) {
                std::string e(entity);
                if (text.compare(i, e.size(), e) == 0) {
                    out += c;
                    // The loop's own ++i supplies the last step: for "&lt;" at index 5, i becomes
                    // 8 here and 9 on the next round.
                    i += e.size() - 1;
                    done = true;
                    break;
                }
            }
            if (done)
                continue;
        }
        // An ampersand that starts none of the five entities, as in "&#65;", is copied literally
        // and the text after it follows unchanged.
        out += text[i];
    }
    return out;
}

// A property-list value: a dictionary, or a scalar kept as text ("true"/"false" for booleans).
struct Value {
    bool isDict = false;
    std::string text;
    // Keeps file order and duplicate keys; get() returns the first match. The pointers are needed
    // because Value is still incomplete inside its own definition.
    std::vector<std::pair<std::string, std::unique_ptr<Value>>> entries;
    const Value* get(const std::string& key) const {
        for (auto& [k, v] : entries)
            if (k == key)
                return v.get();
        return nullptr;
    }
};

struct Tag {
    std::string name; // "dict", "/dict", "key", "string", "integer", "real", "true", "false", ...
    std::string content;
};

// A forward-only scanner for the small XML subset used here. It keeps a reference to the text, so
// the string passed in must outlive it.
class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    // Delivers the next meaningful tag and returns false at the end of the text or when a tag is
    // cut off. Declarations, the doctype and the plist wrapper are skipped, and attributes are
    // dropped because the name ends at the first white space.
    bool next(Tag& tag) {
        while (true) {
            std::size_t open = text_.find('<', pos_);
            if (open == std::string::npos)
                return false;
            std::size_t close = text_.find('>', open);
            if (close == std::string::npos)
                return false;
            std::string inside = text_.substr(open + 1, close - open - 1);
            pos_ = close + 1;
            if (inside.empty() || inside[0] == '?' || inside[0] == '!')
                continue;
            bool selfClosing = inside.back() == '/';
            if (selfClosing)
                inside.pop_back();
            std::string name = inside.substr(0, inside.find_first_of(" \t\r\n"));
            if (name == "plist" || name == "/plist")
                continue;
            tag.name = name;
            tag.content.clear();
            // Leaf elements are swallowed up to and including their closing tag, so callers never
            // see "/key" or "/string". A dict or array is returned at its opening tag instead,
            // which leaves its children for later calls.
            if (!selfClosing && name[0] != '/' && name != "dict" && name != "array") {
                std::string end = "</" + name + ">";
                std::size_t stop = text_.find(end, pos_);
                if (stop == std::string::npos)
                    return false;
                tag.content = unescapeXml(text_.substr(pos_, stop - pos_));
                pos_ = stop + end.size();
            }
            return true;
        }
    }

    // Builds the value whose opening tag the caller has already read, calling itself for each
    // dictionary entry. A null result always comes with error set, and one bad entry discards the
    // whole tree.
    std::unique_ptr<Value> value(const Tag& first, int depth, std::string& error) {
        auto v = std::make_unique<Value>();
        if (first.name == "dict") {
            v->isDict = true;
            Tag key;
            while (next(key)) {
                if (key.name == "/dict")
                    return v;
                if (key.name != "key") {
                    error = "expected <key> inside <dict>";
                    return nullptr;
                }
                Tag inner;
                // The root has depth 0, so dictionaries down to depth 8 may hold entries and one
                // at depth 9 may not. This bounds the recursion however deeply the input nests. A
                // key directly followed by </dict> passes this test and is refused by value() as
                // an unsupported element.
                if (!next(inner) || depth > 8) {
                    error = "dictionary entry without a value";
                    return nullptr;
                }
                auto child = value(inner, depth + 1, error);
                if (!child)
                    return nullptr;
                v->entries.emplace_back(key.content, std::move(child));
            }
            error = "unterminated <dict>";
            return nullptr;
        }
        if (first.name == "true" || first.name == "false") {
            v->text = first.name;
            return v;
        }
        if (first.name == "string" || first.name == "integer" || first.name == "real") {
            v->text = first.content;
            return v;
        }
        error = "unsupported element <" + first.name + ">";
        return nullptr;
    }

  private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

// "{{x,y},{w,h}}" or "{w,h}": the integers in order.
std::vector<int> numbersIn(const std::string& text) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Everything except digits and minus signs is a separator, so "{{3,4},{50,60}}" gives 3,
        // 4, 50, 60. A fraction splits in two: "1.5" gives 1 and 5, which then upsets the count
        // the caller checks.
        if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
            std::size_t used = 0;
            try {
                out.push_back(std::stoi(text.substr(i), &used));
            } catch (...) {
                // A lone minus sign or a number too large for int empties the whole result, and
                // the callers' size checks then reject it.
                return {};
            }
            i += std::max<std::size_t>(used, 1);
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

std::string writeAtlasPlist(const AtlasDescription& atlas) {
    // Sorting a copy leaves the caller's order alone and, for distinct names, makes the text
    // independent of the order in which frames were supplied.
    std::vector<AtlasFrame> frames = atlas.frames;
    std::sort(frames.begin(), frames.end(),
              [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const AtlasFrame& f : frames) {
        // Frames are described as untrimmed: the offset is zero and sourceColorRect spans the full
        // sourceSize. Width and height are written as stored, whether or not the frame is rotated.
        out << "        <key>" << escapeXml(f.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{"
            << f.width << "," << f.height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <" << (f.rotated ? "true" : "false")
            << "/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << f.width
            << "," << f.height << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << f.width << ","
            << f.height << "}</string>\n        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>size</key>\n        <string>{" << atlas.textureWidth << ","
        << atlas.textureHeight << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>"
        << escapeXml(atlas.textureFileName) << "</string>\n    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

// Needs only the texture name, the size and each frame's rectangle; other keys, such as format or
// offset, are ignored. Text after the top-level dictionary is not looked at.
std::optional<AtlasDescription> parseAtlasPlist(const std::string& text, std::string& error) {
    Reader reader(text);
    Tag first;
    if (!reader.next(first) || first.name != "dict") {
        error = "no top-level <dict>";
        return std::nullopt;
    }
    auto root = reader.value(first, 0, error);
    if (!root)
        return std::nullopt;
    const Value* frames = root->get("frames");
    const Value* metadata = root->get("metadata");
    if (!frames || !frames->isDict || !metadata || !metadata->isDict) {
        error = "missing \"frames\" or \"metadata\" dictionary";
        return std::nullopt;
    }
    AtlasDescription atlas;
    const Value* texture = metadata->get("textureFileName");
    const Value* size = metadata->get("size");
    // A missing size gives an empty list, so the count test below covers absent and malformed
    // sizes alike.
    std::vector<int> wh = size ? numbersIn(size->text) : std::vector<int>{};
    if (!texture || wh.size() != 2) {
        error = "metadata lacks textureFileName or size";
        return std::nullopt;
    }
    atlas.textureFileName = texture->text;
    atlas.textureWidth = wh[0];
    atlas.textureHeight = wh[1];
    for (auto& [name, entry] : frames->entries) {
        // An entry that is not a dictionary ends up with no numbers and is rejected, so the lookup
        // of "rotated" further down only runs on dictionaries.
        const Value* rect = entry->isDict ? entry->get("frame") : nullptr;
        std::vector<int> r = rect ? numbersIn(rect->text) : std::vector<int>{};
        if (r.size() != 4) {
            error = "frame \"" + name + "\" has no {{x,y},{w,h}} rectangle";
            return std::nullopt;
        }
        const Value* rotated = entry->get("rotated");
        // A missing "rotated" key counts as false.
        atlas.frames.push_back({name, r[0], r[1], r[2], r[3], rotated && rotated->text == "true"});
    }
    return atlas;
}

} // namespace assetgen
