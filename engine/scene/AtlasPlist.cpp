// The atlas layout inside a property list: "frames" (name -> frame dict) and "metadata"
// (format, textureFileName). Formats: 0 plain numbers; 1 and 2 geometry strings
// ("{{x,y},{w,h}}", "{x,y}"), 2 adding "rotated"; 3 the texture*/sprite* key names.
#include "engine/scene/Plist.h"
#include "engine/scene/SpriteFrame.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Reads exactly `count` numbers from a brace-and-comma geometry string.
bool parseNumbers(const std::string& text, float* out, int count) {
    // Depth follows the braces, and numbers count only inside them. "{{2,3},{40,50}}" with count 4
    // gives 2, 3, 40, 50 and ends at depth 0, while a bare "2,3" fails at its first digit. How the
    // braces group the numbers is not checked.
    int found = 0, depth = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            // A closing brace before its opening one fails at once, even if the totals would
            // balance later.
            if (--depth < 0)
                return false;
            ++p;
        } else if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
        } else {
            // One number too many is refused before it is stored, so out never receives more than
            // count values.
            if (found == count || depth == 0)
                return false;
            char* stop = nullptr;
            errno = 0;
            double v = std::strtod(p, &stop);
            // strtod consumes nothing when it meets other text, sets ERANGE when the value does
            // not fit a double, and accepts the words "inf" and "nan", which the last test turns
            // away.
            if (stop == p || errno == ERANGE || !std::isfinite(v))
                return false;
            out[found++] = float(v);
            p = stop;
        }
    }
    return depth == 0 && found == count;
}

// Reads typed values from one frame's dict. Each reader returns false after storing a message that
// names the frame, so calls can be chained with ||. A missing optional key succeeds and leaves the
// output untouched, so the caller's initial value is the default. It holds references: name, dict
// and error must outlive it.
class FrameReader {
  public:
    FrameReader(const std::string& name, const PlistValue& dict, std::string& error)
        : name_(name), dict_(dict), error_(error) {}

    bool number(const char* key, float& out, bool required = true) {
        const PlistValue* v = dict_.find(key);
        if (!v)
            return required ? fail(std::string("missing '") + key + "'") : true;
        if (v->isNumber())
            out = float(v->number());
        else if (v->type == PlistValue::Type::String) {
            // The braces satisfy parseNumbers, which takes numbers only inside them: "12" is read
            // as "{12}". With a count of 1, "12,5" is an error.
            if (!parseNumbers("{" + v->text + "}", &out, 1))
                return fail(std::string("bad number '") + key + "'");
        } else
            return fail(std::string("'") + key + "' is not a number");
        return true;
    }
    bool geometry(const char* key, float* out, int count, bool required = true) {
        const PlistValue* v = dict_.find(key);
        if (!v)
            return required ? fail(std::string("missing '") + key + "'") : true;
        if (v->type != PlistValue::Type::String || !parseNumbers(v->text, out, count))
            return fail(std::string("malformed '") + key + "'");
        return true;
    }
    // A flag is optional: when missing, it keeps the value it had. An integer counts as true when
    // it is not zero.
    bool flag(const char* key, bool& out) {
        const PlistValue* v = dict_.find(key);
        if (!v)
            return true;
        if (v->type == PlistValue::Type::Boolean)
            out = v->boolean;
        else if (v->type == PlistValue::Type::Integer)
            out = v->integer != 0;
        else
            return fail(std::string("'") + key + "' is not a boolean");
        return true;
    }
    bool fail(const std::string& message) {
        error_ = "frame '" + name_ + "': " + message;
        return false;
    }

  private:
    const std::string& name_;
    const PlistValue& dict_;
    std::string& error_;
};

// Each format fills the same rect, offset and source size from its own keys; the checks and
// fallbacks after the switch then apply to them all. On failure the frame may be partly filled and
// must not be used.
bool readFrame(const std::string& name, const PlistValue& dict, int format, AtlasFrameInfo& frame,
               std::string& error) {
    FrameReader r(name, dict, error);
    frame.name = name;
    float rect[4] = {0, 0, 0, 0}, offset[2] = {0, 0}, source[2] = {0, 0};
    bool haveSource = true;
    switch (format) {
    case 0:
        if (!r.number("x", rect[0]) || !r.number("y", rect[1]) || !r.number("width", rect[2]) ||
            !r.number("height", rect[3]) || !r.number("offsetX", offset[0], false) ||
            !r.number("offsetY", offset[1], false))
            return false;
        // Both keys are needed: with only one of them the size is taken from the rect below.
        haveSource = dict.find("originalWidth") && dict.find("originalHeight");
        if (haveSource &&
            (!r.number("originalWidth", source[0]) || !r.number("originalHeight", source[1])))
            return false;
        // The sign is dropped, so an original width of -64 counts as 64 instead of falling back to
        // the rect.
        source[0] = std::fabs(source[0]);
        source[1] = std::fabs(source[1]);
        break;
    // Both formats are read alike, so "rotated" is honoured in format 1 too.
    case 1:
    case 2:
        if (!r.geometry("frame", rect, 4) || !r.geometry("offset", offset, 2, false) ||
            !r.flag("rotated", frame.rotated))
            return false;
        // A missing size falls back to the rect's, but one that is present and malformed rejects
        // the frame.
        haveSource = dict.find("sourceSize") != nullptr;
        if (haveSource && !r.geometry("sourceSize", source, 2))
            return false;
        break;
    case 3:
        if (!r.geometry("textureRect", rect, 4) || !r.geometry("spriteOffset", offset, 2, false) ||
            !r.flag("textureRotated", frame.rotated))
            return false;
        haveSource = dict.find("spriteSourceSize") != nullptr;
        if (haveSource && !r.geometry("spriteSourceSize", source, 2))
            return false;
        // spriteSize, when present, must agree with the rect: a disagreement means a broken file.
        if (dict.find("spriteSize")) {
            float size[2];
            if (!r.geometry("spriteSize", size, 2))
                return false;
            // Exact comparison works because both strings go through the same parser, so equal
            // numbers give equal floats.
            if (size[0] != rect[2] || size[1] != rect[3])
                return r.fail("spriteSize differs from textureRect");
        }
        break;
    // parseAtlasPlist lets only 0 to 3 through, so this serves a future caller or a format added
    // there but not here.
    default:
        error = "unsupported atlas format " + std::to_string(format);
        return false;
    }
    // A rect may start at 0 but must have some width and height.
    if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0)
        return r.fail("empty or negative rect");
    // Either side missing or not positive replaces both: a source of 0 x 64 with a rect of 30 x 40
    // gives 30 x 40.
    if (!haveSource || source[0] <= 0 || source[1] <= 0) {
        source[0] = rect[2];
        source[1] = rect[3];
    }
    // The rect is passed on as written; width and height are not swapped here for a rotated frame.
    frame.rect = Rect(rect[0], rect[1], rect[2], rect[3]);
    frame.offset = Vec2(offset[0], offset[1]);
    frame.originalSize = Size(source[0], source[1]);
    return true;
}

} // namespace

// Builds the result in a local and moves it to out at the very end, so a failure leaves out as it
// was. One bad frame rejects the whole atlas.
bool parseAtlasPlist(const std::string& xml, AtlasInfo& out, std::string& error) {
    PlistValue root;
    if (!parsePlist(xml, root, error))
        return false;
    if (!root.isDict()) {
        error = "the root of the atlas is not a dict";
        return false;
    }
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        error = "no 'frames' dict";
        return false;
    }
    AtlasInfo info;
    // Without metadata, or without a format in it, the frames are read as format 0.
    int format = 0;
    if (const PlistValue* meta = root.find("metadata")) {
        if (!meta->isDict()) {
            error = "'metadata' is not a dict";
            return false;
        }
        if (const PlistValue* f = meta->find("format")) {
            if (f->type != PlistValue::Type::Integer) {
                error = "'format' is not an integer";
                return false;
            }
            // Checked before the cast to int, so the value that selects the format is known to be
            // in range.
            if (f->integer < 0 || f->integer > 3) {
                error = "unsupported atlas format " + std::to_string(f->integer);
                return false;
            }
            format = int(f->integer);
        }
        // The second key is tried only when the first is absent, not when it has the wrong type.
        // With neither, the atlas still loads and the name keeps its default.
        const PlistValue* texture = meta->find("textureFileName");
        if (!texture)
            texture = meta->find("realTextureFileName");
        if (texture) {
            if (texture->type != PlistValue::Type::String) {
                error = "'textureFileName' is not a string";
                return false;
            }
            info.textureFileName = texture->text;
        }
    }
    // keys and items run in parallel: keys[i] names items[i].
    for (size_t i = 0; i < frames->keys.size(); ++i) {
        const std::string& name = frames->keys[i];
        const PlistValue& value = frames->items[i];
        if (!value.isDict()) {
            error = "frame '" + name + "' is not a dict";
            return false;
        }
        AtlasFrameInfo frame;
        if (!readFrame(name, value, format, frame, error))
            return false;
        info.frames.push_back(frame);
        // Format 3 may list other names for the same picture.
        if (const PlistValue* aliases = value.find("aliases"); aliases && format == 3) {
            // Each alias becomes a full entry of its own: a frame "a" with aliases "b" and "c"
            // gives three entries with the same rect. An alias that is empty or not a string is
            // skipped without failing the atlas.
            for (const PlistValue& alias : aliases->items) {
                if (alias.type != PlistValue::Type::String || alias.text.empty())
                    continue;
                // Copied from the local frame, not from the list, whose elements may move when
                // push_back grows it.
                AtlasFrameInfo copy = frame;
                copy.name = alias.text;
                info.frames.push_back(copy);
            }
        }
    }
    out = std::move(info);
    return true;
}

} // namespace engine
