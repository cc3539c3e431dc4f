#pragma once
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct AtlasFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
};

struct AtlasDescription {
    std::string textureFileName;
    int textureWidth = 0, textureHeight = 0;
    std::vector<AtlasFrame> frames; // in file order (the writer sorts them by name)
};

// The property-list text the engine's atlas loader reads.
std::string writeAtlasPlist(const AtlasDescription& atlas);

// Reads what writeAtlasPlist writes (and any plist of the same shape); nullopt with a reason when
// the text is not such an atlas.
std::optional<AtlasDescription> parseAtlasPlist(const std::string& text, std::string& error);

} // namespace assetgen
