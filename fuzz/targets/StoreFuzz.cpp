// The store file when damaged: the input becomes the store file, which must open (moved
// aside when unusable), take a write, flush it and give it back after reopening.
#include "engine/io/UserDefault.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
// The process id in the name keeps fuzz processes running side by side out of each other's store
// file. The static is set up once, so every input of one process reuses the same directory.
const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("skyvane-fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void emptyDir(const std::filesystem::path& dir) {
    // With an error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(entry.path(), ec);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    const auto dir = workDir();
    emptyDir(dir);
    const std::string path = (dir / "UserDefault.sqlite").string();
    {
        // The inner block closes the stream, so all the bytes have left its buffer before the
        // store opens the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        engine::UserDefault store(path);
        for (const auto& [key, value] : store.allEntries())
            (void)key.size();
        (void)store.getIntegerForKey("totalGems", 0);
        (void)store.getStringForKey("kivUrl", "");
        store.setIntegerForKey("fuzzProbe", 12345);
        if (!store.flush())
            std::abort();
    }
    {
        engine::UserDefault reopened(path);
        // The first store is gone by now, so 12345 has to come from the file. The default of 0
        // makes a lost key show up as a mismatch.
        if (reopened.wasReset() || reopened.getIntegerForKey("fuzzProbe", 0) != 12345)
            std::abort();
    }
    emptyDir(dir);
    return 0;
}
