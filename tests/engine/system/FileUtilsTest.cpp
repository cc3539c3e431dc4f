/*
 * Checks how engine::FileUtils finds, reads, writes and removes files, working on real files in a
 * scratch directory. One fixture builds two overlapping search roots and a private FileUtils, so a
 * test can tell which root answered a lookup. The other starts with a single file holding known
 * contents and lists the directory afterwards, which shows both a changed target and a leftover
 * beside it. The disk-limit case runs in a child process, and the environment case restores the
 * variables it changes.
 */
#include "engine/system/FileUtils.h"

#include "../io/ChildProcess.h"
#include "../io/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

using engine::FileUtils;
using namespace iotest;

namespace {

struct FileUtilsTest : ::testing::Test {
    // Members are initialised in declaration order, so `scratch` has to stay above the two paths
    // built from it.
    ScratchDir scratch;
    FileUtils files; // a private instance, so the process-wide one stays untouched
    std::string first = scratch / "first";
    std::string second = scratch / "second";

    void SetUp() override {
        writeFile(first + "/both.txt", "from first");
        writeFile(second + "/both.txt", "from second");
        writeFile(second + "/sub/only-second.txt", "deep");
        std::filesystem::create_directories(first + "/folder.png");
        writeFile(second + "/folder.png", "a file behind a directory of the same name");
        // One root is given without a closing slash and the other with one; the expected paths
        // have a single slash in both cases.
        files.setSearchPaths({first, second + "/"});
    }
};

TEST_F(FileUtilsTest, ResolvesRelativeNamesThroughTheSearchPathInOrder) {
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"both.txt", first + "/both.txt"},
        {"sub/only-second.txt", second + "/sub/only-second.txt"},
        {"folder.png", second + "/folder.png"}, // directories are not files
        {"absent.txt", ""},
        {"", ""},
        {second + "/both.txt", second + "/both.txt"}, // absolute names as they are
        {scratch / "absent.txt", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;
        // An empty expected path means "not found", so the existence check has to agree with the
        // lookup for each name.
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    // `second` is already on the list, yet adding it again makes three entries: the new one goes
    // in front and now wins for "both.txt".
    files.addSearchPath(second, /*front=*/true);
    EXPECT_EQ(files.fullPathForFilename("both.txt"), second + "/both.txt");
    EXPECT_EQ(files.getSearchPaths().size(), 3u);
}

TEST_F(FileUtilsTest, RefusesNamesContainingNul) {
    // This file is what a lookup would find if the name were cut at its NUL, so such a cut shows
    // up as a non-empty path.
    writeFile(first + "/both", "prefix before the NUL");
    // The length 9 counts "both", the NUL and ".txt" (4 + 1 + 4); without it the string would end
    // at "both".
    std::string name("both\0.txt", 9);
    EXPECT_EQ(files.fullPathForFilename(name), "");
    EXPECT_FALSE(files.getStringFromFile(name).has_value());
}

TEST_F(FileUtilsTest, ReadsWholeFilesByteForByte) {
    // The explicit length carries the bytes past the first NUL: 17 is the 16 bytes written out
    // plus the literal's own closing NUL.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff tail", 17);
    bytes += std::string(200000, 'x'); // more than one read chunk
    writeFile(second + "/image.bin", bytes);

    auto text = files.getStringFromFile("image.bin");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, bytes);
    auto data = files.getDataFromFile("image.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);

    writeFile(second + "/empty.txt", "");
    // An empty file gives a string of length zero, while an absent one gives no value; callers can
    // tell the two apart.
    auto empty = files.getStringFromFile("empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(files.getStringFromFile("absent.txt").has_value());
    EXPECT_FALSE(files.getDataFromFile("absent.txt").has_value());

    auto head = files.getFileHead("image.bin", 16);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(std::string(head->begin(), head->end()), bytes.substr(0, 16));
    auto whole =
        files.getFileHead("image.bin", bytes.size() + 100); // a short file gives what it has
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), bytes.size());
    EXPECT_FALSE(files.getFileHead("absent.txt", 16).has_value());
}

TEST_F(FileUtilsTest, CreatesTheWritableDirectoryOnFirstUse) {
    std::string dir = scratch / "saves/deeper";
    files.setWritablePath(dir);
    // Must be checked before getWritablePath(), because that call, not setWritablePath(), makes
    // the directory and its missing parent.
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(files.getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

// Sets an environment variable for one scope, then puts back what was there.
class EnvironmentOverride {
  public:
    EnvironmentOverride(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // An empty optional means the variable was not set before, so it is unset again rather than
    // left as an empty value.
    ~EnvironmentOverride() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

// The engine knows no product, so only the host can name the player's data directory; a
// program that names none (a tool, a test) works in its own directory.
TEST_F(FileUtilsTest, WithoutAWritableDirectoryFromTheHostNothingIsWrittenInTheUserDataHome) {
    std::string home = scratch / "home";
    // Made beforehand so that is_empty has a directory to look at, and "data" is the one entry
    // expected in the home.
    std::filesystem::create_directories(home + "/data");
    EnvironmentOverride xdg("XDG_DATA_HOME", home + "/data");
    EnvironmentOverride user("HOME", home);
    EXPECT_EQ(files.getWritablePath(), std::filesystem::current_path().string() + "/");
    EXPECT_TRUE(std::filesystem::is_empty(home + "/data"));
    EXPECT_EQ(listDir(home), std::set<std::string>{"data"});
}

struct AtomicWriteTest : ::testing::Test {
    ScratchDir scratch;
    std::string target = scratch / "icon.png";
    void SetUp() override { writeFile(target, "old contents"); }
    // Nothing but the target may remain: a temporary file left behind is a fault.
    void expectOnlyTarget(const std::string& contents) {
        EXPECT_EQ(readFile(target), contents);
        EXPECT_EQ(listDir(scratch.path()), std::set<std::string>{"icon.png"});
    }
};

TEST_F(AtomicWriteTest, ReplacesTheFileAndLeavesNoTemporary) {
    // Twelve bytes, counting the NUL after "new": a write that stopped at the NUL would leave
    // three.
    std::string bytes("new\0contents", 12);
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytes.data(), bytes.size()));
    expectOnlyTarget(bytes);

    // Comes after expectOnlyTarget, whose listing would otherwise include this second file.
    std::string fresh = scratch / "fresh.txt";
    ASSERT_TRUE(FileUtils::writeFileAtomically(fresh, "x", 1));
    EXPECT_EQ(readFile(fresh), "x");
}

TEST_F(AtomicWriteTest, FailsWithoutTouchingTheOldFile) {
    EXPECT_FALSE(FileUtils::writeFileAtomically(scratch / "missing-dir/icon.png", "x", 1));

    // Renaming over a directory fails after the temporary file was written.
    std::filesystem::create_directories(scratch / "taken");
    // The file inside shows that the failed write left the directory and its contents alone.
    writeFile(scratch / "taken/inside", "kept");
    EXPECT_FALSE(FileUtils::writeFileAtomically(scratch / "taken", "x", 1));
    EXPECT_EQ(readFile(scratch / "taken/inside"), "kept");
    // Cleared away so that the final listing can again expect "icon.png" alone.
    std::filesystem::remove_all(scratch / "taken");

    expectOnlyTarget("old contents");
}

TEST_F(AtomicWriteTest, AFullDiskLeavesTheOldFileIntact) {
    // The child turns a reported success into exit status 1 and a reported failure into 0, so 0 is
    // the wanted result. Its 65536 bytes are well past the 4096 limit, and the parent then
    // inspects the files without that limit on itself.
    int status = runInChild([&] {
        limitFileSize(4096);
        std::string big(64 * 1024, 'n');
        return FileUtils::writeFileAtomically(target, big.data(), big.size()) ? 1 : 0;
    });
    ASSERT_TRUE(exitedWith(status, 0)) << "the write past the limit reported success";
    expectOnlyTarget("old contents");
}

TEST_F(AtomicWriteTest, RemoveFileReportsWhetherItRemovedSomething) {
    EXPECT_TRUE(FileUtils::removeFile(target));
    EXPECT_FALSE(std::filesystem::exists(target));
    // The file is already gone, so a second removal reports false.
    EXPECT_FALSE(FileUtils::removeFile(target));
}

} // namespace
