// Generating the art twice gives the same bytes.
#include "ArtTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using arttest::readFile;

namespace {

fs::path freshDir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("skyvane_art_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The generators keep their font library's caches to the end; under the sanitizer build that
// counts as a leak, which is not what this test is about.
int run(const std::string& command) {
    return std::system(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>/dev/null").c_str());
}

} // namespace

TEST(Determinism, RunArtAndAuthoredAtlasesComeOutByteForByte) {
    std::string staticRoot = std::string(SKYVANE_SOURCE_DIR) + "/assets/art/static";
    std::vector<fs::path> dirs = {freshDir("a"), freshDir("b")};
    for (const fs::path& dir : dirs) {
        ASSERT_EQ(run(std::string(SKYVANE_RUNART) + " " + dir.string() + " " +
                      (dir / "sprites.txt").string() + " " + staticRoot),
                  0);
        if (fs::is_directory(staticRoot + "/skv-2")) {
            ASSERT_EQ(run(std::string(SKYVANE_ARTPACK) + " atlas skv-2 " + staticRoot + "/skv-2 " +
                          dir.string()),
                      0);
        }
    }
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dirs[0])) {
        fs::path twin = dirs[1] / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_TRUE(readFile(entry.path().string()) == readFile(twin.string()))
            << entry.path().filename() << " differs between two runs";
        ++compared;
    }
    EXPECT_GE(compared, 5);
    // The build's own run art is what this generator makes.
    EXPECT_TRUE(readFile((dirs[0] / "skv-0.png").string()) ==
                readFile(std::string(SKYVANE_ASSET_DIR) + "/skv-0.png"));
    for (const fs::path& dir : dirs)
        fs::remove_all(dir);
}
