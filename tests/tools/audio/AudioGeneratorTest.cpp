// The generator, run again from scratch, makes exactly the manifest's files, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "decoded.hpp"

namespace skyvane::audiotest {
namespace {

namespace fs = std::filesystem;

// Runs the generator program through the shell into a fresh temporary directory, then compares
// what it wrote with the manifest and with the built assets. The set of file names is compared
// first, then the bytes of each listed file that was made. A second test asks for an unknown name
// and expects a failing status and an empty directory.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer.
        std::string t = (fs::temp_directory_path() / "skyvane-audiogen-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    q.append(s).append("'");
    return q;
}

// Runs the generator with `args` (already quoted); its exit status.
int run(const std::string& args) {
    // Single quotes keep a path with spaces as one shell word.
    std::string cmd = quoted(SKYVANE_AUDIOGEN);
    cmd.append(" ").append(args).append(" 2>/dev/null");
    return std::system(cmd.c_str());
}

TEST(AudioGenerator, RegeneratesIdenticalBytesForExactlyTheManifest) {
    TempDir dir;
    ASSERT_EQ(run(quoted(dir.path.string())), 0);
    std::set<std::string> made, listed;
    for (const auto& f : fs::directory_iterator(dir.path))
        made.insert(f.path().filename().string());
    for (const ManifestEntry& e : readManifest())
        listed.insert(e.name);
    EXPECT_EQ(made, listed);
    for (const std::string& name : listed) {
        // A file that was not made has already failed the set comparison above.
        if (!made.count(name))
            continue;
        EXPECT_TRUE(slurp(dir.path / name) == slurp(assetPath(name)))
            << name << " differs from the build's copy";
    }
}

TEST(AudioGenerator, RefusesAnUnknownNameAndWritesNothing) {
    TempDir dir;
    EXPECT_NE(run(quoted(dir.path.string()) + " no-such-sound.ogg"), 0);
    EXPECT_TRUE(fs::is_empty(dir.path));
}

} // namespace
} // namespace skyvane::audiotest
