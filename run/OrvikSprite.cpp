/*
 * Turns the flat list of frame records into named animations in one pass. A name with neither tag
 * becomes an animation of its own; a first frame opens one and collects its frames from the
 * waiting list; a later frame joins the earliest animation it belongs to, or waits. Sorting comes
 * last, because frames are appended in the order they were read or claimed.
 */
#include "run/OrvikSprite.h"

#include <algorithm>

namespace {

constexpr std::string_view kFrameTag = "_Frame00";
constexpr std::string_view kFrameFirst = "_Frame0001.png";
constexpr std::string_view kShortTag = "_00";
constexpr std::string_view kShortFirst = "_0001.png";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Name of the first frame of the animation that a later frame belongs to.
std::string firstFrameNameOf(const std::string& n) {
    // The caller has already found one of the two tags, so the second search cannot fail.
    // Bird_Frame0007.png gives Bird_Frame0001.png, and Bird_0007.png gives Bird_0001.png.
    size_t p = n.find(kFrameTag);
    if (p != std::string::npos)
        return n.substr(0, p) + std::string(kFrameFirst);
    p = n.find(kShortTag);
    return n.substr(0, p) + std::string(kShortFirst);
}

} // namespace

OrvikSprite::OrvikSprite(std::string name) : name(std::move(name)) {}

void OrvikSprite::addFrame(const FrameADT& frame) {
    frames.push_back(frame);
}

void OrvikSprite::Sort() {
    // A stable sort keeps frames that compare equal in the order they were added.
    std::stable_sort(frames.begin(), frames.end(), compareSort);
}

SpriteLibrary buildSpriteLibrary(
    const std::vector<std::unique_ptr<BlockReader::structSpriteCollision>>& records) {
    SpriteLibrary library;
    std::vector<FrameADT> waiting;

    for (const auto& record : records) {
        FrameADT frame(*record);
        const std::string& n = frame.name;

        if (!contains(n, kFrameTag) && !contains(n, kShortTag)) {
            auto sprite = engine::makeRef<OrvikSprite>(n);
            sprite->addFrame(frame);
            library.push_back(sprite);
            continue;
        }

        size_t p = n.find(kFrameFirst);
        if (p == std::string::npos)
            p = n.find(kShortFirst);
        if (p != std::string::npos) {
            // For Bird_Frame0001.png the key is Bird_, so it matches waiting frames with either
            // tag.
            const std::string key = n.substr(0, p + 1); // the stem with its underscore
            auto sprite = engine::makeRef<OrvikSprite>(n);
            sprite->addFrame(frame);
            // Claimed frames stay in the waiting list: another first frame with a stem
            // containing the same key may claim them as well.
            for (const FrameADT& w : waiting)
                if (contains(w.name, key))
                    sprite->addFrame(w);
            library.push_back(sprite);
            continue;
        }

        const std::string first = firstFrameNameOf(n);
        auto owner = std::find_if(library.begin(), library.end(),
                                  [&](const auto& s) { return contains(s->name, first); });
        if (owner != library.end())
            (*owner)->addFrame(frame);
        else
            waiting.push_back(std::move(frame));
    }

    for (auto& sprite : library)
        sprite->Sort();
    return library;
}

OrvikSprite* findSprite(const SpriteLibrary& library, std::string_view name) {
    for (const auto& sprite : library)
        if (sprite->name == name)
            return sprite.get();
    return nullptr;
}
