#pragma once
#include "AtlasPlist.hpp"
#include "Image.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace arttest {

std::string readFile(const std::string& path);

struct ManifestEntry {
    std::string name, where; // where: atlas name, "file", "sound" or "music"
    double width = 0, height = 0;
    int line = 0;
};
// Reads one manifest: "<name> <where> <width> <height>" (pictures) or "<name> sound|music
// <seconds>"; '#' starts a comment. Malformed lines are reported in `errors`.
std::vector<ManifestEntry> readManifest(const std::string& path, std::vector<std::string>& errors);

// Every string literal in C++ source text that ends in .png, .plist, .ogg or .mp3.
std::vector<std::string> quotedAssetNames(const std::string& source);

// True when `quoted` names one of `names`: literally, or as a printf-style pattern
// ("Cuore_%04d.png", "Card_NoBonus%d.png") that some name matches.
bool namedIn(const std::string& quoted, const std::vector<std::string>& names);

struct LoadedAtlas {
    assetgen::AtlasDescription description;
    assetgen::Image texture;
};
// Every "<atlas>.plist" of the asset dir with its texture; failures are reported in `errors`.
std::map<std::string, LoadedAtlas> loadAtlases(const std::string& assetDir,
                                               std::vector<std::string>& errors);

assetgen::Image crop(const assetgen::Image& texture, const assetgen::AtlasFrame& frame);

} // namespace arttest
