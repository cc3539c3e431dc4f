/*
 * Lays out, animates and collects the gems of one pattern at a time. Rows of text from
 * splitPattern or loadGemsBlock go to Init, which drops the previous sprites, makes one for each
 * "*" and hands it to the parallax node when there is one. Update then measures those sprites
 * against a point and credits the player, hiding a taken gem instead of deleting it. All of this
 * works on the shared list gemSprites, and Update collects nothing until Init has run.
 */
#include "run/Gems.h"

#include "common/LogOnce.h"
#include "common/Utils.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

using namespace engine;

namespace {

// The patterns the game ships are at most 8 rows of 11 cells. A pattern is refused beyond
// these, far above any real one, so that a damaged file cannot lay millions of gems.
constexpr size_t kMaxPatternBytes = 64 * 1024;
constexpr size_t kMaxPatternRows = 64;
constexpr size_t kMaxPatternCells = 64; // "*" and "." in one row

// Other characters, such as a carriage return, are not counted, just as Init gives them no width.
// Exactly 64 rows or 64 cells still pass.
bool withinPatternLimits(const std::vector<std::string>& lines) {
    if (lines.size() > kMaxPatternRows)
        return false;
    for (const std::string& line : lines)
        if (size_t(std::count(line.begin(), line.end(), '*') +
                   std::count(line.begin(), line.end(), '.')) > kMaxPatternCells)
            return false;
    return true;
}

// A gem's own position is relative to its parent, so tests against the screen or the heroine have
// to go through the parent's conversion. Without a parent the position is taken as it is.
Vec2 screenPositionOf(const Sprite* s) {
    const Node* parent = s->getParent();
    return parent ? parent->convertToWorldSpace(s->getPosition()) : s->getPosition();
}

} // namespace

Gems::Gems() = default;

int32_t Gems::GetMilliCount() {
    return Player::GetMilliCount();
}
int32_t Gems::GetMilliSpan(int32_t start) {
    return Player::GetMilliSpan(start);
}

// A line feed ends a row rather than separating two, so "ab\n\ncd\n" gives "ab", "" and "cd" with
// no empty row at the end. The empty row in the middle is kept because Init still moves down for
// it.
std::vector<std::string> Gems::splitPattern(const std::string& bytes) {
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Gems::loadGemsBlock(const std::string& fileName) {
    // Every run reads the pattern files again; a bad one is said once.
    auto reportOnce = [&](const std::string& message) {
        warnOnce("Gems", fileName, "gem pattern file \"" + fileName + "\" " + message);
    };
    auto& files = FileUtils::getInstance();
    auto data = files.isFileExist(fileName) ? files.getDataFromFile(fileName) : std::nullopt;
    if (!data) {
        reportOnce("missing or unreadable; no gems from it");
        return {};
    }
    std::vector<std::string> lines;
    if (data->size() <= kMaxPatternBytes)
        lines = splitPattern(std::string(data->begin(), data->end()));
    // The size is tested again because an oversized file was never split: its empty list of lines
    // would pass the row and cell limits.
    if (data->size() > kMaxPatternBytes || !withinPatternLimits(lines)) {
        reportOnce("left out: larger than " + std::to_string(kMaxPatternRows) + " rows of " +
                   std::to_string(kMaxPatternCells) + " cells or " +
                   std::to_string(kMaxPatternBytes / 1024) + " KiB");
        return {};
    }
    return lines;
}

// A sprite may already have lost its parent, so that is checked before removal. Clearing the list
// then gives up the references held here.
void Gems::removeSprites() {
    for (auto& s : gemSprites)
        if (s && s->getParent())
            s->removeFromParentAndCleanup(true);
    gemSprites.clear();
}

void Gems::Init(const std::vector<std::string>& lines, ParallaxNode* parallax_, float x0, float y0,
                const std::string& pictureName) {
    removeSprites();
    parallax = parallax_;
    // The probe is never shown; it only supplies the cell size. If the picture is missing the size
    // is 0 and no gems are laid, but the pattern still counts as ready.
    auto probe = Sprite::createWithSpriteFrameName(pictureName);
    if (!probe)
        logWarn("Gems", "no gem picture \"" + pictureName + "\"");
    const float w = probe ? probe->getContentSize().width : 0;
    const float h = probe ? probe->getContentSize().height : 0;

    std::vector<RefPtr<SpriteFrame>> spin;
    auto& cache = SpriteFrameCache::getInstance();
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Cuore_%04d.png", i);
        // A frame missing from the cache is skipped, so the spin runs with those found; with none
        // the gems only pulse.
        if (SpriteFrame* f = cache.getSpriteFrameByName(name))
            spin.emplace_back(f);
    }

    float y = y0, delay = 0;
    width = 0;
    for (const std::string& line : lines) {
        float x = x0;
        for (char c : line) {
            if (c == '*' && probe) {
                auto gem = Sprite::createWithSpriteFrameName(pictureName);
                gemSprites.push_back(gem);
                if (parallax)
                    ParallaxNodeExtras::addScrolling(*parallax, gem.get(), -1, Vec2(x, y));
                // A full set of 12 frames takes 1.8 seconds a turn, so ten turns last 18. The
                // growing delay starts each gem 0.1 seconds after the one before, which sends the
                // spin through the pattern as a wave.
                if (!spin.empty())
                    gem->runAction(Sequence::create(
                        DelayTime::create(delay),
                        Repeat::create(Animate::create(Animation::create(spin, 0.15f).get()), 10)));
                // Runs beside the spin and never ends: four steps of 0.2 seconds squash and
                // stretch the gem around half scale.
                gem->runAction(RepeatForever::create(Sequence::create(
                    ScaleTo::create(0.2f, 0.4f, 0.6f), ScaleTo::create(0.2f, 0.5f, 0.5f),
                    ScaleTo::create(0.2f, 0.6f, 0.4f), ScaleTo::create(0.2f, 0.5f, 0.5f))));
                delay += 0.1f;
            }
            if (c == '*' || c == '.')
                x += 0.7f * w;
        }
        // The width is that of the widest row, counting cells only: "*.*" with a picture 100 wide
        // gives 3 * 70 = 210.
        if (x - x0 > width)
            width = x - x0;
        y -= 0.7f * h;
    }
    ready = true;
}

bool Gems::Update(Vec2 point, float, Player* player, bool) {
    if (!ready || !player)
        return false;
    const float halfW = Director::getInstance().getVisibleSize().width / 2;
    for (auto& gem : gemSprites) {
        // A gem already taken is hidden and can be passed over before anything is worked out.
        if (!gem->isVisible())
            continue;
        const Vec2 p = screenPositionOf(gem.get());
        // Gems in the right half of the screen are out of reach whatever the point is.
        if (p.x > halfW)
            continue;
        const float reach = 0.7f * gem->getContentSize().height;
        const float dx = point.x - p.x, dy = point.y - p.y;
        // Squared lengths are compared, which saves a square root. A picture 100 high gives a
        // reach of 70, so a gem 60 across and 30 up (4500 against 4900) is taken.
        if (dx * dx + dy * dy > reach * reach)
            continue;
        if (!player->isVisible())
            continue;
        // -1 means no pickup has sounded yet. After that, pickups less than 21 ms apart share one
        // sound but still count as gems.
        if (lastSoundMs == -1 || GetMilliSpan(lastSoundMs) >= 21) {
            Utils::sharedUtils()->playSound("gem_pickup.ogg");
            lastSoundMs = GetMilliCount();
        }
        gem->setVisible(false);
        player->AddGems(1);
        return true;
    }
    return false;
}

// Hidden gems count too, so a pattern collected in full is still on screen until its places have
// scrolled off.
bool Gems::CheckIfInScreen() const {
    const Size s = Director::getInstance().getVisibleSize();
    for (const auto& gem : gemSprites) {
        const Vec2 p = screenPositionOf(gem.get());
        if (p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height)
            return true;
    }
    return false;
}

void Gems::Pause() {
    for (auto& gem : gemSprites)
        gem->pause();
}

void Gems::UnPause() {
    for (auto& gem : gemSprites)
        gem->resume();
}

// The ready flag stays set; with the list empty, Update finds nothing to collect until the next
// Init.
void Gems::Destroy() {
    removeSprites();
}
