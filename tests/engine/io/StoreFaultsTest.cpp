// The store under faults: a writer killed at random moments, and a disk that fills up.
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/skyvane-faults-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// The values of generation n: if any of them belongs to another generation, a commit was torn.
std::string textOf(int32_t n) {
    return std::string(1500 + n % 700, char('a' + n % 26)) + std::to_string(n);
}

struct Generation {
    int32_t counter, mirror;
    std::string text;
    bool odd;
};
Generation readGeneration(const engine::UserDefault& store) {
    return {store.getIntegerForKey("counter", 0), store.getIntegerForKey("mirror", 0),
            store.getStringForKey("text"), store.getBoolForKey("odd")};
}

// Child: counts on from what the store holds, flushing each generation and then reporting its
// number through the pipe, so every number the parent reads was flushed before it was sent.
[[noreturn]] void writeGenerations(const std::string& path, int reportFd) {
    engine::UserDefault store(path);
    for (int32_t n = store.getIntegerForKey("counter", 0) + 1;; ++n) {
        store.setIntegerForKey("counter", n);
        store.setStringForKey("text", textOf(n));
        store.setBoolForKey("odd", n % 2 == 1);
        store.setIntegerForKey("mirror", n);
        if (!store.flush())
            _exit(3);
        if (write(reportFd, &n, sizeof n) != sizeof n)
            _exit(4);
    }
}

TEST(StoreFaults, AWriterKilledAtRandomMomentsLosesNoFlushedValueAndTearsNone) {
    TempDir dir;
    const std::string path = dir.path + "/UserDefault.sqlite";
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> pause(0, 12000); // microseconds before the kill
    int32_t lastFlushed = 0, killsMidWrite = 0;
    constexpr int kCycles = 200;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeGenerations(path, fds[1]);
        }
        close(fds[1]);
        // Wait for the child's first flush, so a loaded machine still yields generations to check;
        // the kill then falls at a random moment of the writes that follow.
        int32_t first = 0;
        if (read(fds[0], &first, sizeof first) == sizeof first)
            lastFlushed = first;
        usleep(useconds_t(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int32_t reported = 0;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported)
            lastFlushed = reported;
        close(fds[0]);

        engine::UserDefault store(path);
        ASSERT_FALSE(store.wasReset()) << "cycle " << cycle << ": the store did not open";
        Generation g = readGeneration(store);
        // The last reported generation is on disk; one more may have committed before the report.
        ASSERT_GE(g.counter, lastFlushed) << "cycle " << cycle;
        ASSERT_LE(g.counter, lastFlushed + 1) << "cycle " << cycle;
        if (g.counter == 0 && lastFlushed == 0)
            continue; // killed before the first commit
        ASSERT_EQ(g.mirror, g.counter) << "cycle " << cycle;
        ASSERT_EQ(g.text, textOf(g.counter)) << "cycle " << cycle;
        ASSERT_EQ(g.odd, g.counter % 2 == 1) << "cycle " << cycle;
        killsMidWrite += g.counter > lastFlushed;
        lastFlushed = g.counter;
    }
    EXPECT_GT(lastFlushed, kCycles / 2) << "too few generations were written to test anything";
    std::printf("%d kills, %d generations flushed, %d commits landed without being reported\n",
                kCycles, lastFlushed, killsMidWrite);
}

// A schema record damaged so that the quick check passes but every commit fails: found by
// the store fuzzer. It must be moved aside, not kept as a store that never saves again.
TEST(StoreFaults, AStoreWhoseCommitsWouldAllFailIsMovedAsideAndTheFreshOneSaves) {
    TempDir dir;
    const std::string path = dir.path + "/UserDefault.sqlite";
    fs::copy_file(std::string(SKYVANE_SOURCE_DIR) + "/fuzz/corpus/store/damaged-schema.sqlite",
                  path);
    {
        engine::UserDefault store(path);
        EXPECT_TRUE(store.wasReset());
        store.setIntegerForKey("counter", 3);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
    engine::UserDefault reopened(path);
    EXPECT_FALSE(reopened.wasReset());
    EXPECT_EQ(reopened.getIntegerForKey("counter"), 3);
}

// A store file system that fills up: a small tmpfs when this process may mount one, else a
// file size limit (which the store sees as the same refused write).
class FullDisk {
  public:
    explicit FullDisk(const std::string& dir) : dir_(dir) {
        mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk() {
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills the tmpfs to its last byte.
    void fill() {
        std::ofstream filler(dir_ + "/filler", std::ios::binary);
        std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }
    void freeSpace() {
        std::error_code ec;
        fs::remove(dir_ + "/filler", ec);
    }

  private:
    std::string dir_;
    bool mounted_ = false;
};

// The disk fills while the game runs: the store is open, then the disk fills, then a big
// write is flushed. Runs in a child so a file size limit stays there. Returns whether the
// flush reported the refusal.
bool flushAfterTheDiskFills(const std::string& path, FullDisk& disk) {
    int opened[2], filled[2];
    if (pipe(opened) != 0 || pipe(filled) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        engine::UserDefault store(path);
        char c = 1;
        if (write(opened[1], &c, 1) != 1 || read(filled[0], &c, 1) != 1)
            _exit(5);
        if (!disk.mounted()) {
            std::signal(SIGXFSZ, SIG_IGN); // a refused write, not a killed process
            const rlim_t size = fs::file_size(path) + 2048;
            struct rlimit limit {
                size, size
            };
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        store.setStringForKey("big", std::string(600 * 1024, 'z'));
        store.setIntegerForKey("counter", 999);
        _exit(store.flush() ? 1 : 0);
    }
    char c = 0;
    bool ok = read(opened[0], &c, 1) == 1;
    if (disk.mounted())
        disk.fill();
    ok = ok && write(filled[1], &c, 1) == 1;
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {opened[0], opened[1], filled[0], filled[1]})
        close(fd);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StoreFaults, ADiskThatFillsDuringPlayRefusesTheFlushAndKeepsThePreviousStore) {
    TempDir dir;
    FullDisk disk(dir.path);
    const std::string path = dir.path + "/UserDefault.sqlite";
    {
        engine::UserDefault store(path);
        store.setIntegerForKey("counter", 7);
        store.setStringForKey("text", textOf(7));
        ASSERT_TRUE(store.flush());
    }
    std::printf("full disk made with %s\n",
                disk.mounted() ? "a 256 KiB tmpfs" : "a file size limit");
    EXPECT_TRUE(flushAfterTheDiskFills(path, disk)) << "the flush claimed success on a full disk";
    disk.freeSpace();

    engine::UserDefault reopened(path);
    EXPECT_FALSE(reopened.wasReset());
    EXPECT_EQ(reopened.getIntegerForKey("counter"), 7);
    EXPECT_EQ(reopened.getStringForKey("text"), textOf(7));
    EXPECT_EQ(reopened.getStringForKey("big", "absent"), "absent");
}

// Starting on a disk that is already full must not take the store for a damaged one. It
// does today: the open cannot create its journal files, UserDefault moves the good store
// aside and the player's progress is gone. Disabled until the store tells a refused write
// from a damaged file; enable it with that fix.
TEST(StoreFaults, StartingOnAFullDiskKeepsThePreviousStore) {
    TempDir dir;
    FullDisk disk(dir.path);
    if (!disk.mounted())
        GTEST_SKIP() << "needs a tmpfs mount";
    const std::string path = dir.path + "/UserDefault.sqlite";
    {
        engine::UserDefault store(path);
        store.setIntegerForKey("counter", 7);
        ASSERT_TRUE(store.flush());
    }
    disk.fill();
    {
        engine::UserDefault full(path);
        EXPECT_FALSE(full.wasReset());
        EXPECT_EQ(full.getIntegerForKey("counter"), 7);
    }
    disk.freeSpace();
    engine::UserDefault reopened(path);
    EXPECT_EQ(reopened.getIntegerForKey("counter"), 7);
}

} // namespace
