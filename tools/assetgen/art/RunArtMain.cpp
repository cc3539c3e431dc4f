// skyvane_runart: draws the run art, packs it into the atlases "skv-0" and "skv-1" and writes
// the collision circles of the animated sprites as block-file sprite sections.
//   skyvane_runart <out dir> <sprite sections file> [<static art root>]   build everything
//   skyvane_runart --list                                                print name atlas w h
#include "AtlasPacker.hpp"
#include "CircleFitter.hpp"
#include "RunArt.hpp"
#include "SpriteSections.hpp"
#include "StaticArt.hpp"
#include "SvgRenderer.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace assetgen;

namespace {

// The order of these calls sets the order of the sprite sections and of the drawn frames handed to
// each atlas.
ArtList allRunArt() {
    ArtList art;
    addHeroineArt(art);
    addEnemyArt(art);
    addObstacleArt(art);
    addMissileArt(art);
    addPickupArt(art);
    addEffectArt(art);
    addHudArt(art);
    addCastArt(art);
    return art;
}

// The outcome for one frame. While ok is false the image must not be used, and error is the place
// for the reason.
struct Rendered {
    Image image;
    std::vector<Circle> circles;
    std::string error;
    bool ok = false;
};

// Renders (and fits circles to) every frame on all cores; results keep the input order.
std::vector<Rendered> renderAll(const ArtList& art) {
    // All slots exist before the threads start, and each thread writes only to the slots it has
    // claimed, so the results need no lock and the vector never moves.
    std::vector<Rendered> results(art.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread. A thread that finishes a
        // cheap frame simply takes the next one, and it stops once the index passes the end.
        for (std::size_t i = next++; i < art.size(); i = next++) {
            auto image = renderSvg(art[i].svg, art[i].width, art[i].height, results[i].error);
            if (!image)
                continue;
            // The circles must be fitted before the image is moved into its slot below.
            if (art[i].collisionCircles > 0)
                results[i].circles = fitCircles(*image, art[i].collisionCircles);
            results[i].image = std::move(*image);
            results[i].ok = true;
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread runs; 16
    // is the upper limit. For example 0 gives 1, 8 gives 8 and 32 gives 16.
    unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back(work);
    // The threads use the local variables by reference, so all must finish before the function
    // returns.
    for (auto& t : threads)
        t.join();
    return results;
}

} // namespace

// Returns 0 on success, 1 when art or output fails and 2 for wrong arguments. Later steps rely on
// unique frame names, so that check comes before everything else, even before the listing.
int main(int argc, char** argv) {
    ArtList art = allRunArt();
    std::set<std::string> names;
    for (const ArtFrame& f : art) {
        if (!names.insert(f.name).second) {
            std::fprintf(stderr, "art: %s is drawn twice\n", f.name.c_str());
            return 1;
        }
    }
    // Listing needs only the frame data, so nothing is rendered and no file is written.
    if (argc == 2 && std::string(argv[1]) == "--list") {
        std::sort(art.begin(), art.end(),
                  [](const ArtFrame& a, const ArtFrame& b) { return a.name < b.name; });
        for (const ArtFrame& f : art)
            std::printf("%s %s %d %d\n", f.name.c_str(), f.atlas.c_str(), f.width, f.height);
        return 0;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: skyvane_runart <out dir> <sprites file> [<static root>]\n"
                             "       skyvane_runart --list\n");
        return 2;
    }
    std::string outDir = argv[1];
    std::vector<Rendered> rendered = renderAll(art);

    std::map<std::string, std::vector<NamedImage>> atlases;
    std::vector<SpriteCircles> sprites;
    int failures = 0;
    for (std::size_t i = 0; i < art.size(); ++i) {
        // A failed frame is reported and skipped so that one run shows every failure. The files
        // are still written, and the count turns the exit code into 1 at the end.
        if (!rendered[i].ok) {
            std::fprintf(stderr, "art: %s left out: %s\n", art[i].name.c_str(),
                         rendered[i].error.c_str());
            ++failures;
            continue;
        }
        // The sprite entry takes copies, because the image moves to its atlas on the next
        // statement.
        if (art[i].collisionCircles > 0)
            sprites.push_back(
                {art[i].name, art[i].number, art[i].width, art[i].height, rendered[i].circles});
        atlases[art[i].atlas].push_back({art[i].name, std::move(rendered[i].image)});
    }
    if (argc == 4) {
        for (const char* atlas : {"skv-0", "skv-1"}) {
            // Authored pictures join the atlas named like their folder and get no collision
            // circles. A name that is also drawn in code stops the run before any atlas is
            // written.
            for (NamedImage& frame : renderSvgFolder(std::string(argv[3]) + "/" + atlas)) {
                if (names.count(frame.name)) {
                    std::fprintf(stderr, "art: %s is both drawn and authored\n",
                                 frame.name.c_str());
                    return 1;
                }
                atlases[atlas].push_back(std::move(frame));
            }
        }
    }
    // The map goes through the atlases in name order. Their frames are moved out, so the map holds
    // nothing useful afterwards.
    for (auto& [atlas, frames] : atlases) {
        std::string error;
        if (!writeAtlas(atlas, std::move(frames), outDir, error)) {
            std::fprintf(stderr, "art: %s\n", error.c_str());
            return 1;
        }
    }
    // Binary mode keeps the line ends as written on every platform. This file comes last, after
    // every atlas has succeeded.
    std::ofstream file(argv[2], std::ios::binary);
    file << writeSpriteSections(sprites);
    if (!file.good()) {
        std::fprintf(stderr, "art: cannot write %s\n", argv[2]);
        return 1;
    }
    // A picture that failed to draw is a bug in its drawing code: fail the build.
    return failures ? 1 : 0;
}
