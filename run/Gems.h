#pragma once
// The gems of the current pattern: spinning hearts laid out from a small text picture in
// which each "*" is a gem and each "." an empty cell. Collected gems stay, hidden, until the
// next pattern replaces them.
#include "engine/core/Geometry.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

class Player;

class Gems {
  public:
    Gems();

    // The lines of a pattern file (split at line feeds, up to the first zero byte).
    static std::vector<std::string> loadGemsBlock(const std::string& fileName);
    // The lines of a pattern given as the file's bytes.
    static std::vector<std::string> splitPattern(const std::string& bytes);

    // Replaces the current pattern: the top row at y0, each cell 0.7 picture widths wide
    // from x0, each row 0.7 picture heights lower.
    void Init(const std::vector<std::string>& lines, engine::ParallaxNode* parallax, float x0,
              float y0, const std::string& pictureName);
    // Collects at most one gem that the heroine's circle centre is close to.
    bool Update(engine::Vec2 point, float radius, Player* player, bool first);
    bool CheckIfInScreen() const;
    void Pause();
    void UnPause();
    void Destroy();

    static int32_t GetMilliCount();
    static int32_t GetMilliSpan(int32_t start);

    std::vector<engine::RefPtr<engine::Sprite>> gemSprites;
    engine::ParallaxNode* parallax = nullptr;
    float width = 0;
    bool ready = false;
    int32_t lastSoundMs = -1;
    int tutorialTopic = 8;

  private:
    void removeSprites();
};
