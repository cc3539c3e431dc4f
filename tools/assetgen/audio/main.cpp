// skyvane_audiogen OUTDIR [NAME...]: synthesises the named sounds and tunes (all of them when
// none is named) into OUTDIR.
#include <cstdio>
#include <exception>
#include <string>

#include "catalog.hpp"

int main(int argc, char** argv) {
    using namespace skyvane::audiogen;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        if (argc == 2) {
            for (const AudioAsset& a : catalog())
                writeFile(dir + "/" + std::string(a.name), a.make());
            return 0;
        }
        // Names are handled in turn, so an unknown one stops the run with status 2 after files for
        // earlier names have been written.
        for (int i = 2; i < argc; ++i) {
            const std::string name = argv[i];
            const AudioAsset* found = nullptr;
            for (const AudioAsset& a : catalog())
                if (a.name == name)
                    found = &a;
            if (!found) {
                std::fprintf(stderr, "no sound or tune named %s\n", name.c_str());
                return 2;
            }
            writeFile(dir + "/" + name, found->make());
        }
    } catch (const std::exception& e) {
        // Standard exceptions from making or writing a sound end the run with status 1, keeping
        // them apart from the 2 used for bad arguments. Files already written stay in place.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
