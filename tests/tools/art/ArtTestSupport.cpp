/*
 * Reads the inputs of the art tests: manifests, asset names quoted in C++ source, and atlases with
 * their textures. The manifest and atlas loaders append each problem to the caller's error list
 * and carry on with the next entry, so one run can report several faults. quotedAssetNames()
 * returns literals as written, printf conversions included, and namedIn() can then match such a
 * pattern against real names.
 */
#include "ArtTestSupport.hpp"

#include "PngFile.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace arttest {

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// need content must check for it. Binary mode keeps the bytes unchanged for comparisons and for
// parsing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<ManifestEntry> readManifest(const std::string& path, std::vector<std::string>& errors) {
    std::vector<ManifestEntry> entries;
    std::istringstream text(readFile(path));
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
        ++number;
        // The comment is cut before the line is split, so a line holding just a comment has no
        // fields and is skipped, yet still counts in the line number.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            f.push_back(w);
        if (f.empty())
            continue;
        ManifestEntry e;
        e.name = f[0];
        e.line = number;
        bool audio = f.size() == 3 && (f[1] == "sound" || f[1] == "music");
        // std::stod throws on text that is no number, and a wrong field count throws by hand, so
        // both end in the one catch. The entry is then dropped, as push_back comes after it.
        try {
            if (audio) {
                e.where = f[1];
                // For audio, width holds the length in seconds and height stays 0: "Jump sound
                // 0.4" gives width 0.4.
                e.width = std::stod(f[2]);
            } else if (f.size() == 4) {
                e.where = f[1];
                e.width = std::stod(f[2]);
                e.height = std::stod(f[3]);
            } else {
                throw std::invalid_argument("fields");
            }
        } catch (...) {
            errors.push_back(path + ":" + std::to_string(number) + ": malformed line");
            continue;
        }
        entries.push_back(e);
    }
    return entries;
}

namespace {

// The string literals of C++ text, in order, with comments skipped.
std::vector<std::string> stringLiterals(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            // This leaves i on the newline, and the loop's own ++i steps past it. Comment marks
            // inside a string do not get here, because the string branch below consumes the whole
            // literal.
            i = s.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (s[i] == '\'') {
            // Character literals are skipped so that '"' does not open a string.
            for (++i; i < s.size() && s[i] != '\'' && s[i] != '\n'; ++i)
                if (s[i] == '\\')
                    ++i;
        } else if (s[i] == '"') {
            std::string text;
            for (++i; i < s.size() && s[i] != '"' && s[i] != '\n'; ++i) {
                // Both the backslash and the character after it are kept, so an escaped quote does
                // not end the literal and the text stays as it is in the source, with escapes
                // undecoded.
                if (s[i] == '\\' && i + 1 < s.size())
                    text += s[i++];
                text += s[i];
            }
            out.push_back(text);
        }
    }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::vector<std::string> quotedAssetNames(const std::string& source) {
    std::vector<std::string> names;
    for (const std::string& text : stringLiterals(source)) {
        // A literal that starts with "_" is a name suffix used for matching ("_0001.png"),
        // not a file name.
        if (text.empty() || text[0] == '_')
            continue;
        // Something must stand before the extension, so a bare ".png" used for matching is not
        // taken for a file.
        for (const char* ext : {".png", ".plist", ".ogg", ".mp3"})
            if (endsWith(text, ext) && text.size() > std::string(ext).size()) {
                names.push_back(text);
                break;
            }
    }
    return names;
}

// A name without '%' needs an exact match. Otherwise "Cuore_%04d.png" becomes the pattern
// Cuore_[0-9]{4}\.png, which accepts Cuore_0012.png but not Cuore_12.png.
bool namedIn(const std::string& quoted, const std::vector<std::string>& names) {
    if (quoted.find('%') == std::string::npos)
        return std::find(names.begin(), names.end(), quoted) != names.end();
    // Turn the printf conversions into digit patterns and escape everything else.
    std::string pattern;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '%') {
            std::size_t j = i + 1;
            std::string width;
            while (j < quoted.size() && std::isdigit(static_cast<unsigned char>(quoted[j])))
                width += quoted[j++];
            if (j < quoted.size() && (quoted[j] == 'd' || quoted[j] == 'i')) {
                // The width "04" reads as 4 and asks for exactly four digits; no width, or a width
                // of 1, accepts one or more. A '%' that does not lead to d or i falls through and
                // is matched as itself.
                int digits = width.empty() ? 0 : std::stoi(width);
                pattern += digits > 1 ? "[0-9]{" + std::to_string(digits) + "}" : "[0-9]+";
                i = j;
                continue;
            }
        }
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    std::regex re(pattern);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return std::regex_match(n, re); });
}

std::map<std::string, LoadedAtlas> loadAtlases(const std::string& assetDir,
                                               std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    std::map<std::string, LoadedAtlas> atlases;
    // A missing directory gives an empty map and no error, so a test must check for the atlases it
    // expects.
    if (!fs::is_directory(assetDir))
        return atlases;
    for (const auto& entry : fs::directory_iterator(assetDir)) {
        if (entry.path().extension() != ".plist")
            continue;
        std::string error;
        auto description = assetgen::parseAtlasPlist(readFile(entry.path().string()), error);
        if (!description) {
            errors.push_back(entry.path().string() + ": " + error);
            continue;
        }
        auto texture =
            assetgen::readPng((fs::path(assetDir) / description->textureFileName).string(), error);
        if (!texture) {
            errors.push_back(error);
            continue;
        }
        // The key is the plist's name without its extension: "skv-0.plist" is stored under
        // "skv-0".
        atlases[entry.path().stem().string()] = {std::move(*description), std::move(*texture)};
    }
    return atlases;
}

// Copies all four channels of the frame's rectangle into a new image whose origin is the frame's
// top left corner. The frame must lie inside the texture, since the coordinates are not clamped
// here.
assetgen::Image crop(const assetgen::Image& texture, const assetgen::AtlasFrame& f) {
    assetgen::Image out(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.pixel(x, y)[c] = texture.pixel(f.x + x, f.y + y)[c];
    return out;
}

} // namespace arttest
