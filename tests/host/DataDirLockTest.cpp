// One process owns a data directory: the lock is refused while another process holds it, and
// is free again the moment that process dies, however it dies.
#include "host/desktop/DataDirLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct DataDirLockTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/skyvane-lock-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    DataDirLock::State tryLock() {
        DataDirLock lock;
        std::string why;
        return lock.acquire(dir, why);
    }
    // A child that takes the lock, tells the parent, and then runs `then` (which must not
    // return while the lock is meant to be held).
    pid_t holder(void (*then)()) {
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            DataDirLock lock;
            std::string why;
            char ok = lock.acquire(dir, why) == DataDirLock::State::Owned ? 1 : 0;
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(2);
            then();
            ::_exit(0);
        }
        char ok = 0;
        bool told = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        return told ? pid : -1;
    }
};

void sleepForever() {
    for (;;)
        ::pause();
}

// The holder starts a long-lived program of its own (as the game starts a page opener) and
// exits: that program must not keep the directory locked.
void startAProgramAndExit() {
    char sleep[] = "sleep", seconds[] = "5";
    char* argv[] = {sleep, seconds, nullptr};
    posix_spawn_file_actions_t quiet; // off the test's output, which the test runner waits on
    posix_spawn_file_actions_init(&quiet);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&quiet, fd, "/dev/null", O_WRONLY, 0);
    pid_t program = 0;
    ::posix_spawn(&program, "/bin/sleep", &quiet, nullptr, argv, environ); // returns once it runs
    posix_spawn_file_actions_destroy(&quiet);
}

TEST_F(DataDirLockTest, ASecondOwnerIsRefusedUntilTheFirstIsKilled) {
    pid_t first = holder(sleepForever);
    ASSERT_GT(first, 0);
    EXPECT_EQ(tryLock(), DataDirLock::State::Busy);
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_EQ(tryLock(), DataDirLock::State::Owned);
}

TEST_F(DataDirLockTest, AProgramStartedByTheOwnerDoesNotInheritTheLock) {
    pid_t owner = holder(startAProgramAndExit);
    ASSERT_GT(owner, 0);
    ::waitpid(owner, nullptr, 0);
    EXPECT_EQ(tryLock(), DataDirLock::State::Owned);
}

TEST_F(DataDirLockTest, ALockFileThatIsNotARegularFileIsUnavailableAtOnce) {
    const std::string path = dir + "/" + DataDirLock::kFileName;
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a directory");
        fs::remove_all(path);
        if (fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            fs::create_directory(path);
        DataDirLock lock;
        std::string why;
        EXPECT_EQ(lock.acquire(dir, why), DataDirLock::State::Unavailable);
        EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    }
}

} // namespace
