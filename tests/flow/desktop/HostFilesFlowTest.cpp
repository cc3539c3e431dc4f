// The files the program keeps in its data directory and writes where a script says: one
// program owns a data directory at a time, and dumps and screenshots never write into or
// replace anything but a regular file.
#include "FlowHarness.h"
#include "LogLines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

using loglines::linesNaming;
using loglines::linesOf;

// Polls until the path exists or the limit passes. The steady clock keeps a change of the system
// time from stretching or cutting the wait. True means only that the path exists, not that its
// writer has finished with it.
bool waitFor(const std::string& path, std::chrono::seconds limit) {
    auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Three later sessions meet the owner's directory: one that stops, one that plays beside it with
// --no-save, and one after the owner is dead. The owner must still be running for the first two,
// so it is started without waiting for its end.
TEST(HostFilesFlow, ASecondGameOnTheSameDataDirectoryStopsOrPlaysWithoutSaving) {
    FlowRun first;
    first.frames = 1'000'000; // runs until killed
    first.args = {"--set", "saved_coins=2500"};
    first.script = {"5 dump {dir}/up.json"};
    pid_t owner = first.start();
    // The dump of frame 5 shows that the owner is up and playing, so it has the directory before
    // the second game starts.
    ASSERT_TRUE(waitFor(first.path("up.json"), std::chrono::seconds(30)));

    FlowRun second;
    second.frames = 30;
    second.args = {"--data-dir", first.dir()};
    EXPECT_NE(second.run(), 0);
    EXPECT_EQ(linesOf(second.errors()).size(), 1u) << second.errors();
    EXPECT_EQ(linesNaming(second.errors(), "in use").size(), 1u) << second.errors();

    FlowRun unsaved;
    unsaved.frames = 30;
    unsaved.args = {"--data-dir", first.dir(), "--no-save", "--set", "saved_coins=1"};
    ASSERT_EQ(unsaved.run(), 0) << unsaved.errors();
    EXPECT_EQ(savedInt(unsaved.dump(), "saved_coins"), 1);
    EXPECT_TRUE(contains(unsavedKeys(unsaved.dump()), "saved_coins"));

    ::kill(owner, SIGKILL);
    // Waits for the killed process to end before its store is read and its directory is opened
    // again. SIGKILL lets no exit code run, so the 2500 found below was stored during play.
    first.finish(owner);
    auto stored = first.storeFile();
    EXPECT_EQ(stored["saved_coins"], engine::StoredValue(int32_t(2500))); // the owner's, untouched
    for (auto& entry : fs::directory_iterator(first.dir()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << entry.path();

    // The lock died with the killed owner.
    FlowRun next;
    next.frames = 10;
    next.args = {"--data-dir", first.dir()};
    EXPECT_EQ(next.run(), 0) << next.errors();
}

TEST(HostFilesFlow, ADataDirectoryThatCannotBeLockedIsPlayedWithoutSavingAndSaysSo) {
    FlowRun game;
    // A FIFO takes the lock file's place. Opening one can block for want of another end, hence
    // start() and a thirty second limit below instead of run().
    ASSERT_EQ(::mkfifo(game.path("skyvane.lock").c_str(), 0644), 0);
    game.frames = 10;
    game.args = {"--set", "saved_coins=7"};
    EXPECT_EQ(game.finish(game.start(), std::chrono::seconds(30)), 0) << game.errors();
    EXPECT_EQ(linesNaming(game.errors(), "playing without saving").size(), 1u) << game.errors();
    EXPECT_EQ(savedInt(game.dump(), "saved_coins"), 7);
    // The 7 lived in the session alone; the store never got the key.
    EXPECT_EQ(game.storeFile().count("saved_coins"), 0u);
}

TEST(HostFilesFlow, DumpsAndScreenshotsRefuseAnythingButARegularFileWithOneMessage) {
    struct Target {
        const char* what;
        std::function<void(const std::string&)> make;
        // The checks use symlink_status, which does not follow a link, so a link swapped for a
        // regular file is noticed.
        std::function<bool(const std::string&)> intact;
    };
    const Target targets[] = {
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         [](const std::string& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a directory", [](const std::string& p) { fs::create_directory(p); },
         [](const std::string& p) { return fs::is_directory(fs::symlink_status(p)); }},
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
         [](const std::string& p) { return fs::is_symlink(fs::symlink_status(p)); }},
    };
    struct Writer {
        const char* what;
        std::function<void(FlowRun&, const std::string&)> ask;
        // The exit status expected after the refusal: a script line that cannot write lets the
        // game finish with 0, while --dump-state ends it with 1.
        int status;
    };
    const Writer writers[] = {
        {"a dump line", [](FlowRun& g, const std::string& p) { g.script = {"5 dump " + p}; }, 0},
        {"a screenshot line",
         [](FlowRun& g, const std::string& p) { g.script = {"5 screenshot " + p}; }, 0},
        {"--dump-state",
         [](FlowRun& g, const std::string& p) {
             g.args = {"--dump-state", p};
         },
         1},
    };
    for (const Writer& writer : writers)
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(writer.what) + " to " + target.what);
            FlowRun game;
            game.frames = 10;
            const std::string out = game.path("out");
            target.make(out);
            writer.ask(game, out);
            EXPECT_EQ(game.finish(game.start(), std::chrono::seconds(30)), writer.status)
                << game.errors();
            EXPECT_TRUE(target.intact(out)) << "the path was written or replaced";
            // Output sent through the link to /dev/null would leave the link in place, which
            // intact cannot tell from a refusal; the single message naming the path can.
            EXPECT_EQ(linesNaming(game.errors(), out).size(), 1u) << game.errors();
        }
}

} // namespace
