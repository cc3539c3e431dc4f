// The program with one asset missing or broken, played through its main paths: it must not
// crash, must leave the element out and must name the problem in its log, once. Without one
// of the files it cannot be played without it must not start at all, and say which file.
#include "FlowHarness.h"
#include "LogLines.h"
#include "MenuPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Remove deletes the file, Garble replaces its content with a short run of junk bytes, Truncate
// keeps its first third and Empty leaves it with no bytes. The DamagedAssets constructor treats
// Garble as its last else, so a value added here without a branch there would garble the file.
enum class Damage { Remove, Garble, Truncate, Empty };

struct AssetFault {
    // Turned into the test's name by testName, so it must differ from the other kinds of the same
    // instantiation even after punctuation becomes underscores.
    const char* kind;
    const char* file; // relative to the asset directory
    Damage damage;
};

// GoogleTest prints a failing case's parameter through this operator, which it finds because it
// shares a namespace with AssetFault.
std::ostream& operator<<(std::ostream& out, const AssetFault& f) {
    return out << f.kind << " " << f.file;
}

// A copy of the build's assets with one file damaged.
class DamagedAssets {
  public:
    explicit DamagedAssets(const AssetFault& fault) {
        // mkdtemp writes the unique ending over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/skyvane-assets-XXXXXX";
        dir_ = mkdtemp(pattern);
        // The target directory exists already, so the contents land directly in it. Without the
        // recursive option, files in subdirectories such as fonts/ would not be copied.
        fs::copy(SKYVANE_ASSET_DIR, dir_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path file = fs::path(dir_) / fault.file;
        // A misspelt name must stop the test here: removing a missing file is no error and
        // garbling one would create it, so the program would be played on intact assets.
        if (!fs::exists(file))
            throw std::runtime_error(std::string("no asset ") + fault.file);
        if (fault.damage == Damage::Remove) {
            fs::remove(file);
        } else if (fault.damage == Damage::Truncate) {
            // The division rounds down, so 1000 bytes become 333. The start of the file stays as
            // it was and only the tail is lost.
            fs::resize_file(file, fs::file_size(file) / 3);
        } else if (fault.damage == Damage::Empty) {
            fs::resize_file(file, 0);
        } else {
            // The stream is a temporary, closed at the end of this statement, so the bytes are in
            // the file before a program starts on it.
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                << "\x01\x02 not what it claims to be \xff\xfe";
        }
    }
    ~DamagedAssets() {
        // With an error code remove_all does not throw on a failed deletion; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

// The store and back, then the options screen and back (terms already accepted).
Strings storeAndOptionsPath() {
    return {"420 tap 683 264", "500 dump {dir}/store.json",   "560 tap 40 728",
            "830 tap 886 60",  "890 dump {dir}/options.json", "920 tap 75 706"};
}

class AssetFaultFlow : public ::testing::TestWithParam<AssetFault> {};

TEST_P(AssetFaultFlow, TheMainPathsPlayOnWithTheElementLeftOutAndOneLogLinePerProblem) {
    const AssetFault& fault = GetParam();
    DamagedAssets assets(fault);
    // The log is searched for the bare file name, so fonts/JandaManateeSolid.ttf is looked for as
    // JandaManateeSolid.ttf.
    const std::string name = fs::path(fault.file).filename().string();

    FlowRun story;
    story.frames = 4800;
    story.args = {"--assets", assets.dir(), "--autopilot"};
    story.script = menupaths::storyThroughLevelOne();
    ASSERT_EQ(story.run(), 0) << story.errors();
    auto run = story.dump("run.json");
    // The empty check keeps back() off an empty list, so a missing scene fails as a comparison
    // with "" and prints the log.
    EXPECT_EQ(sceneNames(run).empty() ? "" : sceneNames(run).back(), "MainScene") << story.errors();
    auto end = sceneNames(story.dump());
    EXPECT_FALSE(end.empty()) << "no final state was written";
    // Only printed, not expected: a story that ends before the results still passes.
    const bool reachedResults = !sceneNames(story.dump("results.json")).empty() &&
                                sceneNames(story.dump("results.json")).back() == "GameoverScene";
    std::printf("%s: the story path ended on %s, results %s\n", fault.file,
                end.empty() ? "-" : end.back().c_str(), reachedResults ? "reached" : "not reached");

    FlowRun menus;
    // Must stay above the last scripted step, the tap at frame 920.
    menus.frames = 960;
    menus.args = {"--assets", assets.dir(), "--set", "saved_accept=1"};
    menus.script = storeAndOptionsPath();
    ASSERT_EQ(menus.run(), 0) << menus.errors();
    auto store = sceneNames(menus.dump("store.json"));
    EXPECT_EQ(store.empty() ? "" : store.back(), "StoreScene") << menus.errors();
    auto options = sceneNames(menus.dump("options.json"));
    EXPECT_EQ(options.empty() ? "" : options.back(), "OptionsScene") << menus.errors();

    // Each path meets only some elements (the block and gem files only in a run), so the log
    // of either names the problem; neither repeats a complaint.
    const std::string both = story.errors() + menus.errors();
    EXPECT_FALSE(loglines::linesNaming(both, name).empty())
        << "the log does not name " << name << ":\n"
        << both;
    // Checked run by run, since the same complaint may rightly appear once in each log; searching
    // both together would count it as repeated.
    for (const FlowRun* game : {&story, &menus}) {
        auto named = loglines::linesNaming(game->errors(), name);
        EXPECT_TRUE(loglines::repeated(named).empty())
            << "repeated complaints:\n"
            << loglines::joined(loglines::repeated(named));
        // The phrase UndefinedBehaviorSanitizer puts in its reports.
        EXPECT_TRUE(loglines::linesNaming(game->errors(), "runtime error").empty())
            << game->errors();
    }
}

// GoogleTest accepts only letters, digits and underscores here, so "music track" becomes
// music_track.
std::string testName(const ::testing::TestParamInfo<AssetFault>& info) {
    std::string n;
    for (char c : std::string(info.param.kind))
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    EachAssetKind, AssetFaultFlow,
    ::testing::Values(AssetFault{"atlas picture", "skv-1.png", Damage::Garble},
                      AssetFault{"picture", "brlogo.png", Damage::Remove},
                      AssetFault{"sound", "flap.ogg", Damage::Remove},
                      AssetFault{"music track", "city-POL-hello-sunshine-short.mp3",
                                 Damage::Remove},
                      AssetFault{"font", "fonts/JandaManateeSolid.ttf", Damage::Remove},
                      AssetFault{"gem file", "gems1.txt", Damage::Remove},
                      AssetFault{"atlas", "skv-0.plist", Damage::Truncate},
                      AssetFault{"world atlas", "world1-2.plist", Damage::Garble}),
    testName);

// Headless audio decodes nothing but refuses a file that is not the container it claims.
INSTANTIATE_TEST_SUITE_P(GarbledAudio, AssetFaultFlow,
                         ::testing::Values(AssetFault{"broken sound", "flap.ogg", Damage::Garble},
                                           AssetFault{"broken music track",
                                                      "city-POL-hello-sunshine-short.mp3",
                                                      Damage::Garble}),
                         testName);

class EssentialFileFlow : public ::testing::TestWithParam<AssetFault> {};

TEST_P(EssentialFileFlow, TheProgramDoesNotStartAndSaysInOneLineWhichFile) {
    const AssetFault& fault = GetParam();
    DamagedAssets assets(fault);
    FlowRun game;
    game.frames = 60;
    game.args = {"--assets", assets.dir(), "--language",
                 "2"}; // French: its file is checked as well
    // An expectation, not an assertion, so the log is still examined when the status is wrong.
    EXPECT_EQ(game.run(), 1) << game.errors();
    const auto lines = loglines::linesOf(game.errors());
    // Must stop the test on failure, because lines[0] is read next and an empty log has none.
    ASSERT_EQ(lines.size(), 1u) << game.errors();
    EXPECT_NE(lines[0].find(fault.file), std::string::npos) << lines[0];
    EXPECT_TRUE(sceneNames(game.dump()).empty()) << "a screen was shown";
}

// The English texts are damaged while French is chosen, so both language files are shown to be
// needed. block.txt comes twice, emptied and removed, under different kinds to keep the test names
// apart.
INSTANTIATE_TEST_SUITE_P(
    EachEssentialFile, EssentialFileFlow,
    ::testing::Values(AssetFault{"interface atlas", "skv-2.plist", Damage::Garble},
                      AssetFault{"interface atlas cut short", "skv-3.plist", Damage::Truncate},
                      AssetFault{"interface picture", "skv-2.png", Damage::Remove},
                      AssetFault{"English texts", "Localized_en", Damage::Garble},
                      AssetFault{"texts of the chosen language", "Localized_fr", Damage::Remove},
                      AssetFault{"empty block file", "block.txt", Damage::Empty},
                      AssetFault{"block file", "block.txt", Damage::Remove}),
    testName);

} // namespace
