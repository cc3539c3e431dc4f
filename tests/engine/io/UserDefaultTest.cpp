/*
 * Checks a typed key-value settings store kept in one file: defaults, flushing, reopening, and
 * recovery from a killed process, a full disk or a damaged file. The usual path is to write
 * through one instance, let it go out of scope, then read through a new instance to see what
 * reached the disk. Scenarios that kill the process or cap its file size run in a child, and the
 * parent judges them by the exit status and the file left behind. The last test covers the shared
 * instance, whose location is global state, so there the order of setting the file and destroying
 * the instance matters.
 */
#include "engine/io/UserDefault.h"
#include "engine/system/FileUtils.h"
#include "engine/system/SimulatedServices.h"

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "StoreLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>

using engine::StoredValue;
using engine::UserDefault;
using namespace iotest;

namespace {

struct UserDefaultTest : ::testing::Test {
    ScratchDir scratch;
    // Must stay below scratch: members are initialised in declaration order, and this one is built
    // from it.
    std::string path = scratch / "UserDefault.sqlite";

    // Each call builds a separate instance on the same file, owned by the caller, so a test can
    // close one and open another, or hold two at once.
    std::unique_ptr<UserDefault> open() { return std::make_unique<UserDefault>(path); }
};

// Values at the edges of what the store holds.
const std::map<std::string, StoredValue> kSample = {
    {"audio_disable", true},
    {"tut_disable", false},
    {"saved_coins", int32_t(420)},
    {"saved_language", int32_t(-1)},
    {"int_min", int32_t(INT32_MIN)},
    {"int_max", int32_t(INT32_MAX)},
    {"saved_kiv_url", std::string("https://example.test/game")},
    {"empty", std::string()},
    {"bytes", std::string("nul\0inside \xff\xfe", 13)},
    {"", std::string("the empty key")},
};

// A variant holds one alternative at a time, so just one of the three tests matches and each key
// goes through the setter of its own type.
void write(UserDefault& store, const std::map<std::string, StoredValue>& values) {
    for (const auto& [key, value] : values) {
        if (auto* b = std::get_if<bool>(&value))
            store.setBoolForKey(key, *b);
        if (auto* i = std::get_if<int32_t>(&value))
            store.setIntegerForKey(key, *i);
        if (auto* s = std::get_if<std::string>(&value))
            store.setStringForKey(key, *s);
    }
}

TEST_F(UserDefaultTest, AFreshStoreAnswersWithTheDefaults) {
    auto store = open();
    EXPECT_FALSE(store->wasReset());
    EXPECT_EQ(store->getIntegerForKey("saved_coins", 500), 500);
    EXPECT_EQ(store->getIntegerForKey("saved_levels"), 0);
    EXPECT_EQ(store->getBoolForKey("audio_disable"), false);
    // Asking again with another default gets that default, so the read before it did not store its
    // own.
    EXPECT_EQ(store->getBoolForKey("audio_disable", true), true);
    EXPECT_EQ(store->getStringForKey("saved_kiv_url"), "");
    EXPECT_EQ(store->getStringForKey("saved_kiv_url", "fallback"), "fallback");
    EXPECT_TRUE(store->allEntries().empty());
    // Opening alone creates the file; nothing has been set or flushed here.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(UserDefaultTest, FlushedValuesAreThereAfterReopening) {
    {
        auto store = open();
        write(*store, kSample);
        EXPECT_EQ(store->allEntries(), kSample); // pending writes are read back at once
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_FALSE(store->wasReset());
    EXPECT_EQ(store->allEntries(), kSample);
    // The fallback 5 differs from the stored value, so a lost entry could not pass unnoticed. The
    // same goes for the false below.
    EXPECT_EQ(store->getIntegerForKey("int_min", 5), INT32_MIN);
    EXPECT_EQ(store->getBoolForKey("audio_disable", false), true);
    // The length 13 is needed: without it the string would be built only up to the zero byte and
    // hold just "nul".
    EXPECT_EQ(store->getStringForKey("bytes"), std::string("nul\0inside \xff\xfe", 13));
}

TEST_F(UserDefaultTest, UnflushedWritesAreLostOnReopening) {
    {
        auto store = open();
        store->setIntegerForKey("saved_coins", 400);
        ASSERT_TRUE(store->flush());
        // From here on the writes stay pending. This instance reads back 100, but the block ends
        // without a flush, and destroying the store must not write them out.
        store->setIntegerForKey("saved_coins", 100);
        store->setBoolForKey("tut_disable", true);
        EXPECT_EQ(store->getIntegerForKey("saved_coins", 500), 100);
    }
    auto store = open();
    EXPECT_EQ(store->getIntegerForKey("saved_coins", 500), 400);
    EXPECT_EQ(store->getBoolForKey("tut_disable", false), false);
    // Comparing the whole map also shows that tut_disable left no entry behind, which a read with
    // default false could not tell apart.
    EXPECT_EQ(store->allEntries(),
              (std::map<std::string, StoredValue>{{"saved_coins", int32_t(400)}}));
}

TEST_F(UserDefaultTest, ReadingUnderAnotherTypeGivesTheDefault) {
    auto store = open();
    store->setIntegerForKey("number", 7);
    store->setStringForKey("text", "7");
    store->setBoolForKey("flag", true);
    ASSERT_TRUE(store->flush());
    store->setBoolForKey("changed", true);
    store->setIntegerForKey("changed", 3); // the last write decides the type
    // Opened while the first store is still alive, so the loop checks the same rules on the
    // instance that wrote the values and on one that loaded them from disk. "changed" is not
    // flushed, so it is checked on the first store alone.
    auto reopened = open();
    for (auto* s : {store.get(), reopened.get()}) {
        EXPECT_EQ(s->getStringForKey("number", "d"), "d");
        EXPECT_EQ(s->getBoolForKey("number", false), false);
        EXPECT_EQ(s->getIntegerForKey("text", -9), -9);
        EXPECT_EQ(s->getIntegerForKey("flag", -9), -9);
        EXPECT_EQ(s->getStringForKey("flag", "d"), "d");
        EXPECT_EQ(s->getIntegerForKey("number", -9), 7);
    }
    EXPECT_EQ(store->getIntegerForKey("changed"), 3);
    EXPECT_EQ(store->getBoolForKey("changed", false), false);
}

TEST_F(UserDefaultTest, FlushedValuesSurviveSigkillRightAfterTheFlush) {
    int status = runInChild([&] {
        UserDefault store(path);
        // Every round is flushed, so the last one decides what must survive: 500 + 19 = 519 and
        // the text "19".
        for (int round = 0; round < 20; ++round) {
            store.setIntegerForKey("saved_coins", 500 + round);
            store.setStringForKey("round", std::to_string(round));
            if (!store.flush())
                return 1;
        }
        store.setBoolForKey("audio_disable", true);
        if (!store.flush())
            return 1;
        store.setIntegerForKey("saved_levels", 9); // never flushed
        ::kill(::getpid(), SIGKILL);
        // Reached only if the signal did not end the process; the parent would then see a normal
        // exit and fail.
        return 2;
    });
    ASSERT_TRUE(killedBy(status, SIGKILL)) << "child status " << status;
    // SIGKILL runs no destructors, so the store was never closed and its journal stays beside the
    // file. The reopening below has to recover the flushed values with that journal present.
    EXPECT_TRUE(std::filesystem::exists(path + "-wal")) << "the kill should leave the journal";

    auto store = open();
    EXPECT_FALSE(store->wasReset());
    EXPECT_EQ(store->getIntegerForKey("saved_coins", 0), 519);
    EXPECT_EQ(store->getStringForKey("round"), "19");
    EXPECT_EQ(store->getBoolForKey("audio_disable", false), true);
    EXPECT_EQ(store->getIntegerForKey("saved_levels", -1), -1);
}

// Runs `body` in a child whose files cannot grow past 256 KiB: a full disk.
int withFullDisk(const std::string& path, const std::function<int(UserDefault&)>& body) {
    // The limit is set inside the child, so it does not affect the test process. Codes 1 to 3 name
    // the check that failed here; a body should return other codes for its own failures, as the
    // callers do with 4 and 5.
    return runInChild([&] {
        UserDefault store(path);
        // Set after opening, so that it is the flush that runs out of room and not the creation of
        // the store.
        limitFileSize(256 * 1024);
        // 2 << 20 is 2 MiB, eight times the limit, so this value cannot fit and the flush has to
        // fail.
        store.setStringForKey("big", std::string(2 << 20, 'b'));
        store.setIntegerForKey("saved_coins", 2);
        if (store.flush())
            return 1;
        // A failed flush must not drop what was pending: both the small and the big value are
        // still readable.
        if (store.getIntegerForKey("saved_coins") != 2)
            return 2;
        if (store.allEntries().count("big") != 1)
            return 3;
        return body(store);
    });
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheValuesPendingAndTheFileIntact) {
    {
        auto store = open();
        store->setIntegerForKey("saved_coins", 1);
        store->setStringForKey("saved_kiv_url", "kept");
        ASSERT_TRUE(store->flush());
    }
    // Killing the child right after the failed flush leaves the file as that flush left it, with
    // no orderly close to tidy up.
    int killed = withFullDisk(path, [](UserDefault&) {
        ::kill(::getpid(), SIGKILL);
        return 4;
    });
    ASSERT_TRUE(killedBy(killed, SIGKILL)) << "child status " << killed;
    {
        auto store = open();
        EXPECT_FALSE(store->wasReset());
        // The flush is all or nothing: saved_coins = 2 would have fitted by itself, yet the old 1
        // is still there.
        EXPECT_EQ(store->allEntries(),
                  (std::map<std::string, StoredValue>{{"saved_coins", int32_t(1)},
                                                      {"saved_kiv_url", std::string("kept")}}));
    }

    // Once the disk has room again, the same pending values go out with the next flush.
    int retried = withFullDisk(path, [](UserDefault& store) {
        // The values are not set again after the limit is lifted, so a successful flush must be
        // sending the ones kept from the failed attempt.
        liftFileSizeLimit();
        return store.flush() ? 0 : 5;
    });
    ASSERT_TRUE(exitedWith(retried, 0)) << "child status " << retried;
    auto store = open();
    EXPECT_EQ(store->getIntegerForKey("saved_coins"), 2);
    EXPECT_EQ(store->getStringForKey("big").size(), size_t(2 << 20));
}

struct CorruptStoreTest : UserDefaultTest {
    StoreLog log;
    size_t storeLogLines() const { return log.lines().size(); }
    // After a reset the fresh store must work like any other.
    void expectFreshStoreWorks() {
        {
            // Callers release their own store first, so this works on the file alone: one instance
            // writes and closes, the next must load without another reset.
            auto store = open();
            store->setIntegerForKey("saved_levels", 3);
            ASSERT_TRUE(store->flush());
        }
        auto store = open();
        EXPECT_FALSE(store->wasReset());
        EXPECT_EQ(store->getIntegerForKey("saved_levels"), 3);
    }
};

TEST_F(CorruptStoreTest, AGarbageFileIsMovedAsideAndDefaultsAreUsed) {
    std::string garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += char(i * 37 % 251);
    writeFile(path, garbage);
    writeFile(path + ".corrupt-1", "an earlier casualty"); // must not be overwritten

    auto store = open();
    EXPECT_TRUE(store->wasReset());
    EXPECT_EQ(store->getIntegerForKey("saved_coins", 500), 500);
    EXPECT_TRUE(store->allEntries().empty());
    EXPECT_EQ(readFile(path + ".corrupt-1"), "an earlier casualty");
    // Number 1 is taken, so the damaged file moves to number 2 with its bytes unchanged.
    EXPECT_EQ(readFile(path + ".corrupt-2"), garbage);
    ASSERT_EQ(storeLogLines(), 1u);
    EXPECT_NE(log.lines().back().find(".corrupt-2"), std::string::npos) << log.lines().back();
    // This is the smart pointer's reset: it destroys the instance and closes the file before the
    // helper reopens it.
    store.reset();
    expectFreshStoreWorks();
}

TEST_F(CorruptStoreTest, ATruncatedStoreIsMovedAside) {
    {
        auto store = open();
        // 300 values of 200 bytes are 60,000 bytes, enough to pass the size check below, so that
        // cutting the file in half surely loses data.
        for (int i = 0; i < 300; ++i)
            store->setStringForKey("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
        ASSERT_TRUE(store->flush());
    }
    ASSERT_FALSE(std::filesystem::exists(path + "-wal")); // closing folded the journal in
    auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 40000u);
    std::filesystem::resize_file(path, size / 2);
    // Read before reopening, because opening moves the damaged file away from this path.
    auto truncated = readFile(path);

    auto store = open();
    EXPECT_TRUE(store->wasReset());
    EXPECT_TRUE(store->allEntries().empty());
    EXPECT_EQ(readFile(path + ".corrupt-1"), truncated);
    EXPECT_EQ(storeLogLines(), 1u);
    store.reset();
    expectFreshStoreWorks();
}

TEST_F(CorruptStoreTest, AStoreThatCannotBeCreatedKeepsValuesInMemory) {
    writeFile(scratch / "not-a-dir", "a file where a directory should be");
    // Built directly because open() uses the fixture's path. The parent of this path is a plain
    // file, so no store can be created under it.
    UserDefault store(scratch / "not-a-dir/UserDefault.sqlite");
    EXPECT_FALSE(store.wasReset()); // nothing was there to reset
    store.setIntegerForKey("saved_coins", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(storeLogLines(), 1u); // said once, at start
    EXPECT_EQ(store.getIntegerForKey("saved_coins"), 1);
    EXPECT_EQ(readFile(scratch / "not-a-dir"), "a file where a directory should be");
}

TEST_F(UserDefaultTest, TheSharedStoreLivesWhereItIsTold) {
    engine::FileUtils::getInstance().setWritablePath(scratch / "writable");
    UserDefault::setStoreFile("");
    // Drops any instance left from earlier, so the next getInstance() builds one from the settings
    // just made. An empty store file name selects UserDefault.sqlite in the writable path.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance().path(), scratch / "writable/UserDefault.sqlite");
    UserDefault::getInstance().setIntegerForKey("saved_coins", 321);
    ASSERT_TRUE(UserDefault::getInstance().flush());
    UserDefault::destroyInstance();

    UserDefault::setStoreFile(path);
    EXPECT_EQ(UserDefault::getInstance().path(), path);
    // The default comes back because 321 was flushed to the other file; the two locations share no
    // values.
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("saved_coins", 500), 500);
    UserDefault::destroyInstance();
    UserDefault::setStoreFile("");
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("saved_coins", 500), 321);
    // Leaves no shared instance behind for later tests in the same process.
    UserDefault::destroyInstance();
}

} // namespace
