// The program started on a damaged store file: the file is moved aside, the game starts with
// defaults and says so once.
#include "FlowHarness.h"
#include "LogLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Saves a store through the program, damages its file, starts the program again on it.
void startOnADamagedStore(const std::function<void(std::string&)>& damage) {
    FlowRun game;
    game.frames = 30;
    game.args = {"--set", "saved_coins=4321"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    ASSERT_EQ(savedInt(game.dump(), "saved_coins"), 4321);
    const std::string store = game.path("UserDefault.sqlite");
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(store + suffix);
    std::string bytes = readBytes(store);
    ASSERT_GT(bytes.size(), 8192u);
    damage(bytes);
    writeBytes(store, bytes);
    const std::string damaged = bytes;

    game.args.clear();
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_NE(savedInt(game.dump(), "saved_coins"), 4321); // the defaults, not the old value
    auto resets = loglines::linesNaming(game.errors(), "starting with defaults");
    EXPECT_EQ(resets.size(), 1u) << game.errors();
    ASSERT_TRUE(fs::exists(store + ".corrupt-1")) << "the damaged file was not moved aside";
    EXPECT_EQ(readBytes(store + ".corrupt-1"), damaged); // moved, never rewritten

    // The fresh store works: a third start finds no fault.
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_TRUE(loglines::linesNaming(game.errors(), "starting with defaults").empty())
        << game.errors();
    EXPECT_FALSE(fs::exists(store + ".corrupt-2"));
}

TEST(StoreStartFlow, ATruncatedStoreIsMovedAsideAndTheGameStartsWithDefaults) {
    startOnADamagedStore([](std::string& bytes) { bytes.resize(bytes.size() / 2 + 100); });
}

TEST(StoreStartFlow, ABitFlippedStoreIsMovedAsideAndTheGameStartsWithDefaults) {
    // Flips in the b-tree header of the table's page: a value's bits could flip unnoticed in
    // any store without checksums, but a broken structure must be caught.
    startOnADamagedStore([](std::string& bytes) {
        const size_t page = 4096;
        bytes[page + 0] ^= 0x20; // page type
        bytes[page + 3] ^= 0x11; // cell count
        bytes[page + 5] ^= 0x80; // start of the cell content area
    });
}

} // namespace
