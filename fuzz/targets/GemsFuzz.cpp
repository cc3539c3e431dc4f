// Gem patterns: the file split into lines, then laid out as gem sprites in a parallax node.
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/SpriteFrame.h"
#include "fuzz/FuzzSupport.h"
#include "run/Gems.h"

#include <cstdlib>

namespace {
constexpr const char* kPicture = "fuzz_gem.png";

void registerPicture() {
    static bool done = [] {
        auto frame = engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 40, 40));
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame.get(), kPicture);
        return true;
    }();
    (void)done;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    registerPicture();
    const std::string input = fuzz::bytes(data, size);
    auto lines = Gems::splitPattern(input);
    size_t stars = 0, kept = 0;
    for (auto& line : lines) {
        kept += line.size() + 1;
        for (char c : line)
            stars += c == '*';
    }
    // Every byte before the first zero byte lands in a line (the line feeds between them).
    const size_t text = input.find('\0') == std::string::npos ? input.size() : input.find('\0');
    if (kept < text || kept > text + 1)
        std::abort();

    auto parallax = engine::ParallaxNode::create();
    Gems gems;
    gems.Init(lines, parallax.get(), 100, 600, kPicture);
    if (gems.gemSprites.size() != stars)
        std::abort();
    gems.Pause();
    gems.UnPause();
    gems.Destroy();
    return 0;
}
