/*
 * Reads the audio manifest and runs asset files through SDL_mixer so that tests can measure their
 * samples and length. The functions that decode or time a file open the mixer themselves on first
 * use, so callers need no set-up; reading the manifest needs no audio at all. Decoded samples go
 * from the mixer's interleaved buffer into two separate channels, which can then be averaged to
 * mono.
 */
#include "decoded.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace skyvane::audiotest {

namespace {

// The mixer stays open for the whole test program.
void openMixer() {
    // A function-local static is initialised once. If the lambda throws, it stays uninitialised
    // and the next call tries again.
    static const bool opened = [] {
        // Has to precede SDL_Init, which picks the driver. The final 0 keeps a driver already set
        // in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_AUDIO) != 0)
            throw std::runtime_error(SDL_GetError());
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        // decodeChunk relies on this format when it reads the chunk's buffer as pairs of floats.
        if (Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024) != 0)
            throw std::runtime_error(Mix_GetError());
        return true;
    }();
    (void)opened;
}

} // namespace

std::vector<ManifestEntry> readManifest() {
    std::ifstream in(std::string(SKYVANE_SOURCE_DIR) + "/assets/manifest/audio.txt");
    if (!in)
        throw std::runtime_error("audio manifest missing");
    std::vector<ManifestEntry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ManifestEntry e;
        if (!(fields >> e.name >> e.kind >> e.seconds))
            throw std::runtime_error("bad manifest line: " + line);
        out.push_back(e);
    }
    return out;
}

void PrintTo(const ManifestEntry& e, std::ostream* os) {
    *os << e.name;
}

std::string testName(const ::testing::TestParamInfo<ManifestEntry>& info) {
    std::string s = info.param.name;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

bool loops(const ManifestEntry& e) {
    return e.kind == "music" || e.name == "laser_fire_lp.ogg";
}

std::vector<float> Decoded::mono() const {
    std::vector<float> m(frames());
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = 0.5f * (left[i] + right[i]);
    return m;
}

Decoded decodeChunk(const std::string& path) {
    openMixer();
    Decoded d;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        return d;
    const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
    // alen counts bytes and a stereo float frame takes 8, so 80 bytes give 10 frames.
    const size_t frames = chunk->alen / (2 * sizeof(float));
    d.left.resize(frames);
    d.right.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        d.left[i] = samples[2 * i];
        d.right[i] = samples[2 * i + 1];
    }
    Mix_FreeChunk(chunk);
    return d;
}

double musicSeconds(const std::string& path) {
    openMixer();
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music)
        return -1;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    return seconds;
}

std::string assetPath(const std::string& name) {
    return std::string(SKYVANE_ASSET_DIR) + "/" + name;
}

} // namespace skyvane::audiotest
