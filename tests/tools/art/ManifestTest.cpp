// The manifests list every asset the game names; these tests hold them to the generated assets
// and to the names quoted in the game code.
#include "ArtTestSupport.hpp"

#include "PngFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace arttest;

namespace {

// Gathers the manifests into one list of entries and checks it from both sides: listed assets must
// exist in the asset directory, images with their stated size, and asset names quoted in the
// game's source must match a known name. The parser and the checks append their problems to one
// errors vector, which is reported at the end, so a single run shows them all. Two further tests
// feed small made-up inputs to the helpers that find quoted names, match them and parse manifests.
const char* const kManifests[] = {"run.txt", "ui.txt", "audio.txt"};
// Searched recursively below the source directory; a folder that does not exist is skipped.
const char* const kCodeFolders[] = {"app", "run", "progress", "ui", "platform", "host"};
// Files the game writes itself at run time rather than loads from its assets.
const char* const kRuntimeFiles[] = {"icon.png"};

// A manifest that does not exist is passed over without an error, so a caller that needs entries
// must check for an empty list itself. Lines that cannot be parsed are added to the caller's
// errors.
std::vector<ManifestEntry> allEntries(std::vector<std::string>& errors) {
    std::vector<ManifestEntry> all;
    for (const char* m : kManifests) {
        std::string path = std::string(SKYVANE_SOURCE_DIR) + "/assets/manifest/" + m;
        if (!fs::exists(path))
            continue;
        for (ManifestEntry& e : readManifest(path, errors))
            all.push_back(e);
    }
    return all;
}

// Every name a quoted literal may refer to: manifest entries, the atlases' own files and the
// files the game writes itself.
std::vector<std::string> knownNames(const std::vector<ManifestEntry>& entries) {
    // A set, because many entries share an atlas and would add its two files again and again.
    std::set<std::string> names;
    for (const ManifestEntry& e : entries) {
        names.insert(e.name);
        // Any other value of where is the name of an atlas, so an entry in skv-0 also makes
        // skv-0.plist and skv-0.png known.
        if (e.where != "file" && e.where != "sound" && e.where != "music") {
            names.insert(e.where + ".plist");
            names.insert(e.where + ".png");
        }
    }
    for (const char* f : kRuntimeFiles)
        names.insert(f);
    return {names.begin(), names.end()};
}

} // namespace

// The kind of check follows from where: sounds and music need only exist, a loose file is decoded
// for its size, and anything else is looked up among the frames of the atlas it names.
TEST(Manifest, EveryEntryIsProducedWithItsSize) {
    std::vector<std::string> errors;
    std::vector<ManifestEntry> entries = allEntries(errors);
    // Without this, a run that found no manifests would pass with nothing checked.
    ASSERT_FALSE(entries.empty());
    auto atlases = loadAtlases(SKYVANE_ASSET_DIR, errors);
    std::set<std::string> seen;
    for (const ManifestEntry& e : entries) {
        std::string where = e.name + " (" + e.where + ")";
        // Names must be unique across all manifests and atlases together, so the same frame name
        // in two atlases is reported too.
        if (!seen.insert(e.name).second)
            errors.push_back(where + " is listed twice");
        std::string path = std::string(SKYVANE_ASSET_DIR) + "/" + e.name;
        if (e.where == "sound" || e.where == "music") {
            if (!fs::exists(path))
                errors.push_back(where + " is not in the asset dir");
        } else if (e.where == "file") {
            std::string error;
            auto image = assetgen::readPng(path, error);
            if (!image) {
                errors.push_back(where + ": " + error);
            } else if (image->width != e.width || image->height != e.height) {
                errors.push_back(where + " is " + std::to_string(image->width) + " x " +
                                 std::to_string(image->height));
            }
        } else {
            auto atlas = atlases.find(e.where);
            if (atlas == atlases.end()) {
                errors.push_back(where + ": no such atlas");
                continue;
            }
            const auto& frames = atlas->second.description.frames;
            // Frames are matched by their exact name, extension included.
            auto f = std::find_if(frames.begin(), frames.end(),
                                  [&](const assetgen::AtlasFrame& a) { return a.name == e.name; });
            if (f == frames.end()) {
                errors.push_back(where + ": not a frame of the atlas");
            } else if (f->width != e.width || f->height != e.height) {
                errors.push_back(where + " is " + std::to_string(f->width) + " x " +
                                 std::to_string(f->height));
            }
        }
    }
    for (const std::string& e : errors)
        ADD_FAILURE() << e;
}

// Parse errors from the manifests fail this test as well, since they land in the same vector.
TEST(Manifest, EveryNameQuotedByGameCodeIsListed) {
    std::vector<std::string> errors;
    std::vector<std::string> names = knownNames(allEntries(errors));
    for (const char* folder : kCodeFolders) {
        fs::path root = fs::path(SKYVANE_SOURCE_DIR) / folder;
        if (!fs::is_directory(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc")
                continue;
            for (const std::string& quoted : quotedAssetNames(readFile(entry.path().string())))
                if (!namedIn(quoted, names))
                    errors.push_back(entry.path().string() + " names \"" + quoted +
                                     "\", which no manifest lists");
        }
    }
    for (const std::string& e : errors)
        ADD_FAILURE() << e;
}

TEST(Manifest, QuotedNamesAreFoundAndMatchedLikeTheGameUsesThem) {
    // The URL holds two slashes inside a string; finding Last.ogg after it proves that they are
    // not taken for the start of a comment.
    std::string source = R"(
        sprite("Cuore_0001.png"); frames("Cuore_%04d.png"); card("Card_NoBonus%d.png");
        music("win.mp3"); sound("bang.ogg"); atlas("skv-0.plist"); label("not a file");
        missing("Ghost_%04d.png"); escaped("say \"hi\".png"); suffix("_0001.png");
        // comment("Commented.png");
        /* block("Blocked.png"); */ url("http://example.com/a"); after("Last.ogg");
    )";
    std::vector<std::string> quoted = quotedAssetNames(source);
    // Names come back in source order with escapes left as written. The bare suffix _0001.png, the
    // text without an extension and both commented names are left out.
    std::vector<std::string> expected = {
        "Cuore_0001.png", "Cuore_%04d.png", "Card_NoBonus%d.png", "win.mp3", "bang.ogg",
        "skv-0.plist",    "Ghost_%04d.png", "say \\\"hi\\\".png", "Last.ogg"};
    EXPECT_EQ(quoted, expected);

    // A placeholder must fit the digits of a listed name: %04d fits 0001, %03d does not fit four
    // digits, and %d fits the 3 in Card_NoBonus3.png. The last case shows that the dot matches
    // only a dot.
    std::vector<std::string> names = {"Cuore_0001.png", "Cuore_0012.png", "Card_NoBonus3.png"};
    struct Case {
        const char* quoted;
        bool listed;
    } cases[] = {
        {"Cuore_0001.png", true},  {"Cuore_0002.png", false},    {"Cuore_%04d.png", true},
        {"Cuore_%03d.png", false}, {"Card_NoBonus%d.png", true}, {"Ghost_%04d.png", false},
        {"Cuore_0001xpng", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namedIn(c.quoted, names), c.listed) << c.quoted;
}

TEST(Manifest, MalformedLinesAreReported) {
    fs::path path = fs::temp_directory_path() / "skyvane_manifest_test.txt";
    {
        // The inner scope closes the stream, so the text is on disk before readManifest opens the
        // file.
        std::ofstream out(path);
        out << "# comment\nGood.png skv-0 10 20\nBad.png skv-0 ten 20\nShort.png\n"
               "tune.mp3 music 30 # trailing comment\n";
    }
    std::vector<std::string> errors;
    auto entries = readManifest(path.string(), errors);
    // Stops the test here on a wrong count, because the checks below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Good.png");
    EXPECT_EQ(entries[0].height, 20);
    EXPECT_EQ(entries[1].where, "music");
    // One error each for the width that is not a number and the line that lacks its fields; the
    // comments cause none.
    EXPECT_EQ(errors.size(), 2u);
    fs::remove(path);
}
