// Checks of the shipped level data: the assembled "block.txt" and the gem patterns.
#include "FlightReach.h"
#include "run/BlockReader.h"
#include "run/OrvikSprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

namespace {

using level::FlightSettings;
using level::PictureSize;
using level::Shape;
using level::SizeTable;

// A file that cannot be opened yields an empty string, not an error, so callers that must tell the
// two apart check for existence first. Binary mode keeps the bytes as they are, including any '\r'
// before a line end.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sizes that the art manifest gives its pictures: name, atlas, width, height per line.
std::map<std::string, PictureSize> manifestSizes() {
    std::map<std::string, PictureSize> sizes;
    const std::filesystem::path dir = std::string(SKYVANE_SOURCE_DIR) + "/assets/manifest";
    // Without a manifest directory the map stays empty, and loadSizes() then keeps the layout's
    // sizes unchanged.
    if (!std::filesystem::is_directory(dir))
        return sizes;
    // The directory order is unspecified, so a name listed in two manifest files takes its size
    // from whichever is read last.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::istringstream m(readFile(entry.path()));
        for (std::string line; std::getline(m, line);) {
            std::istringstream f(line);
            std::string name, atlas;
            PictureSize p;
            // A line counts only when all four fields parse; headings and blank lines drop out
            // here.
            if (f >> name >> atlas >> p.width >> p.height)
                sizes[name] = p;
        }
    }
    return sizes;
}

// The layout sizes of assets/blocks, replaced by the art manifest's sizes where it has them.
SizeTable loadSizes() {
    SizeTable sizes;
    std::istringstream layout(
        readFile(std::string(SKYVANE_SOURCE_DIR) + "/assets/blocks/sizes.txt"));
    for (std::string line; std::getline(layout, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        std::string name;
        PictureSize p;
        // The layout has no atlas column but carries a fourth value, pulse, which the manifest
        // does not supply.
        if (f >> name >> p.width >> p.height >> p.pulse)
            sizes[name] = p;
    }
    // The layout decides which names exist: a picture found only in the manifest is skipped. Width
    // and height are replaced one by one, not the whole record, because assigning the record would
    // lose the layout's pulse.
    for (const auto& [name, p] : manifestSizes()) {
        auto it = sizes.find(name);
        if (it == sizes.end())
            continue;
        it->second.width = p.width;
        it->second.height = p.height;
    }
    return sizes;
}

class LevelContent : public testing::Test {
  protected:
    // Runs once for the suite, so the block file is parsed a single time and the tests only read
    // the result. Parsing has to come before the library is built, since the library is made from
    // the reader's sprite frames.
    static void SetUpTestSuite() {
        const std::filesystem::path path = std::string(SKYVANE_ASSET_DIR) + "/block.txt";
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build `assets`";
        reader_ = new BlockReader;
        reader_->Parse(readFile(path));
        sizes_ = new SizeTable(loadSizes());
        library_ = new SpriteLibrary(buildSpriteLibrary(reader_->spriteFrames));
    }
    static void TearDownTestSuite() {
        delete reader_;
        delete sizes_;
        delete library_;
    }
    static BlockReader* reader_;
    static SizeTable* sizes_;
    static SpriteLibrary* library_; // empty while block.txt has no sprite sections
};
BlockReader* LevelContent::reader_ = nullptr;
SizeTable* LevelContent::sizes_ = nullptr;
SpriteLibrary* LevelContent::library_ = nullptr;

// Three animations for each heroine: plain, UP and DOWN. An animation goes by the name of its
// first frame, so these strings are lookup keys for the sprite library and not a list of all
// frames.
const std::vector<std::string> kHeroineAnimations = {
    "Amrel_Frame0001.png",  "AmrelUP_Frame0001.png",  "AmrelDOWN_Frame0001.png",
    "Vondra_Frame0001.png", "VondraUP_Frame0001.png", "VondraDOWN_Frame0001.png",
    "Tisko_Frame0001.png",  "TiskoUP_Frame0001.png",  "TiskoDOWN_Frame0001.png"};

// Every picture that the obstacle construction from a block record knows.
const std::set<std::string> kBlockPictures = {"Elettrico_0001.png", "GrigliaVolante_0001.png",
                                              "Ball.png",           "LamaRotante_0001.png",
                                              "Brambo_0001.png",    "Tentacolo_0001.png",
                                              "Dinosauro_0001.png", "VioletEnemy_0001.png",
                                              "Lumaca_0001.png",    "Lance.png",
                                              "Astrolama_0001.png", "Meteorite_0001.png",
                                              "Lapillo_0001.png",   "YellowEnemy_0001.png",
                                              "PowerUp_0001.png"};

// Works in both directions. The check inside the loop rejects a picture outside kBlockPictures,
// and the set comparison at the end fails if one of the 15 known pictures is used by no block.
TEST_F(LevelContent, BlocksUseEveryKnownObstacleAndNothingElse) {
    ASSERT_GE(reader_->blockCount, 40);
    std::set<std::string> used;
    bool rotatedGrid = false, spinningGrid = false;
    for (const auto& block : reader_->blocks) {
        EXPECT_FALSE(block->obstacles.empty()) << "block " << block->index;
        for (const auto& o : block->obstacles) {
            SCOPED_TRACE("block " + std::to_string(block->index) + ", " + o.name);
            EXPECT_TRUE(kBlockPictures.count(o.name));
            used.insert(o.name);
            // Only grids turn their collision circles with their picture.
            if (!level::isGrid(o.name)) {
                EXPECT_EQ(o.rotation, 0.f);
                EXPECT_FALSE(o.flagA);
            }
            // A grid can be turned in two ways: held at a fixed angle (nonzero rotation, flagA
            // off) or with flagA on. The level data must contain at least one of each, so that
            // both forms really occur in the game.
            rotatedGrid = rotatedGrid || (level::isGrid(o.name) && o.rotation != 0 && !o.flagA);
            spinningGrid = spinningGrid || (level::isGrid(o.name) && o.flagA);
        }
    }
    EXPECT_EQ(used, kBlockPictures);
    EXPECT_TRUE(rotatedGrid);
    EXPECT_TRUE(spinningGrid);
}

TEST_F(LevelContent, BlocksFitTheirRoomInEveryWorld) {
    // The tightest gap after a block is 0.8 (length + 1024); its obstacles must have left the
    // screen by then, and must not be on screen when the block is spawned.
    for (const auto& block : reader_->blocks) {
        // For example, a block of length 976 has 0.8 * (976 + 1024) = 1600 points of room.
        const double room = 0.8 * (block->length + 1024);
        for (const auto& o : block->obstacles) {
            for (bool worldOne : {true, false}) {
                // The two worlds can use different pictures for the same record, so the size is
                // looked up by the world's own name and both worlds are measured.
                const std::string name = level::pictureInWorld(o.name, worldOne);
                SCOPED_TRACE("block " + std::to_string(block->index) + ", " + name);
                const auto size = sizes_->find(name);
                ASSERT_NE(size, sizes_->end());
                Shape sh;
                // Pickups get their box straight from the picture. The record's x is doubled, and
                // its y counts down from the top of the 768-point screen to the picture's upper
                // edge. With y 100 and height 60 the centre is at 768 - 100 - 30 = 638 and the top
                // at 668.
                if (level::isPickup(name)) {
                    sh.x = 2.0 * o.x;
                    sh.y = 768.0 - o.y - size->second.height / 2;
                    sh.hx = size->second.width / 2;
                    sh.hy = size->second.height / 2;
                } else {
                    ASSERT_TRUE(level::shapeOf(o, worldOne, *sizes_, sh));
                }
                EXPECT_GE(sh.left(), 0);
                EXPECT_LE(sh.right(), room);
                // At least a little of the picture shows; posts may reach past the edges.
                EXPECT_GT(sh.top(), 20);
                EXPECT_LT(sh.bottom(), 768 - 20);
            }
        }
    }
}

TEST_F(LevelContent, BlocksArePassableAtTopSpeedWithoutPowerUps) {
    // Circles of all three heroines' frames at once, when the block file has them.
    FlightSettings settings;
    // When the library yields no circles, the default body of FlightSettings stays in use, so the
    // search still runs on a block file without sprite sections.
    if (std::vector<level::Disc> body = level::bodyOf(*library_, kHeroineAnimations); !body.empty())
        settings.body = body;
    // Each block and world in its own task: the search is the slow part of this suite.
    struct Run {
        int block;
        bool worldOne;
        std::future<std::vector<double>> stuck;
    };
    std::vector<Run> runs;
    for (const auto& block : reader_->blocks) {
        for (bool worldOne : {true, false}) {
            std::vector<Shape> shapes;
            for (const auto& o : block->obstacles) {
                Shape sh;
                // An obstacle for which shapeOf() returns false adds nothing to the search. The
                // size table supplies its measures and the library, when filled, its circles.
                if (level::shapeOf(o, worldOne, *sizes_, sh, library_))
                    shapes.push_back(sh);
            }
            // The shapes and settings are captured by value because the tasks outlive this loop's
            // local vector. The explicit async policy starts each search at once; the default
            // policy could put it off until get() and run them one after another. Two tasks start
            // per block, so 40 blocks make 80.
            runs.push_back(
                {block->index, worldOne, std::async(std::launch::async, [shapes, settings] {
                     return level::blockedStarts(shapes, settings);
                 })});
        }
    }
    for (Run& run : runs) {
        // get() waits for the task, so results are reported in block order whatever order they
        // finish in. Each returned value is a starting height from which no way through was found,
        // and an empty list means the block can be passed.
        const std::vector<double> stuck = run.stuck.get();
        std::string from;
        for (double y : stuck)
            from.append(" ").append(std::to_string(static_cast<int>(y)));
        EXPECT_TRUE(stuck.empty()) << "block " << run.block << (run.worldOne ? " (world 1)" : "")
                                   << " cannot be passed from the heights" << from;
    }
}

TEST_F(LevelContent, AnimatedSpritesHaveCirclesOnEveryFrame) {
    if (reader_->spriteFrames.empty())
        GTEST_SKIP() << "block.txt has no sprite sections yet: the art generator's "
                        "generated/sprites.txt was not there when it was assembled";
    const SpriteLibrary& library = *library_;
    // A copy, extended with the other animated pictures, so the shared heroine list stays as it is
    // for the passability test.
    std::vector<std::string> needed = kHeroineAnimations;
    for (const char* n :
         {"Proiettile_0001.png", "Astronave_0001.png", "Glooba_1_0001.png", "Glooba_3_0001.png"})
        needed.push_back(n);
    for (const std::string& name : kBlockPictures)
        if (name != "Ball.png")
            needed.push_back(name); // a ball's circle comes from its width
    for (const std::string& name : needed) {
        SCOPED_TRACE(name);
        // findSprite() compares whole names, so each entry must be spelled exactly as the
        // animation's first frame.
        const OrvikSprite* sprite = findSprite(library, name);
        // Has to be fatal, as the sprite is dereferenced right after.
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->frames.empty());
        for (const FrameADT& frame : sprite->frames) {
            EXPECT_FALSE(frame.circles.empty()) << frame.name;
            for (const auto& c : frame.circles)
                EXPECT_GT(c.radius, 0) << frame.name;
        }
    }
}

// Needs no parsed block file, so it is a plain test outside the LevelContent fixture.
TEST(GemPatterns, FitTheScreen) {
    // Cells are 0.7 of the heart picture; the run lays the top row at y 450 and steps down.
    double w = 64, h = 64; // until the art manifest lists the heart
    const auto manifest = manifestSizes();
    if (const auto heart = manifest.find("Cuore_0001.png"); heart != manifest.end()) {
        w = heart->second.width;
        h = heart->second.height;
    }
    // With the fallback size of 64 a cell is 44.8 points, so a row may hold 14 cells (627.2) but
    // not 15 (672). Ten rows put the lowest at 450 - 403.2 = 46.8, above the limit of 32; an
    // eleventh would land at 2.
    for (int n = 1; n <= 6; ++n) {
        const std::string file = "gems" + std::to_string(n) + ".txt";
        SCOPED_TRACE(file);
        const std::filesystem::path path = std::string(SKYVANE_ASSET_DIR) + "/" + file;
        ASSERT_TRUE(std::filesystem::exists(path));
        std::istringstream text(readFile(path));
        int rows = 0, widest = 0, gems = 0;
        for (std::string line; std::getline(text, line); ++rows) {
            int cells = 0;
            for (char c : line) {
                // Lines are split at '\n' only, so a file with Windows line ends fails here on its
                // '\r'.
                EXPECT_TRUE(c == '*' || c == '.') << "stray character in row " << rows;
                if (c == '*')
                    ++gems;
                // Stray characters are not counted as cells, so they fail their own check without
                // also distorting the width.
                if (c == '*' || c == '.')
                    ++cells;
            }
            widest = std::max(widest, cells);
        }
        EXPECT_GE(gems, 10);
        EXPECT_LE(widest * 0.7 * w, 630);
        EXPECT_GE(450 - (rows - 1) * 0.7 * h, h / 2); // the lowest row stays above the floor
    }
}

} // namespace
