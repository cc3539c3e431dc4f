/*
 * Writes the bytes to a neighbouring .part file and renames it over the target, so a failed open
 * or short write throws before the target is touched.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "encode.hpp"

namespace skyvane::audiogen {

void writeFile(const std::string& path, const Bytes& bytes) {
    const std::string temp = path + ".part";
    {
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(temp.c_str(), "wb"), std::fclose);
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
            throw std::runtime_error("cannot write " + temp);
    }
    std::filesystem::rename(temp, path);
}

} // namespace skyvane::audiogen
