// Level streaming: blocks from the block file and gem patterns, alternately, each placed
// just beyond the right edge of the screen with a gap after it that shrinks as the run goes.
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "run/BlockReader.h"
#include "run/BlockType.h"
#include "run/Gems.h"
#include "run/MainScene.h"
#include "run/ParallaxNodeExtras.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float kTightestSpacing = 0.8f;
constexpr float kWidestGemGap = 630;
constexpr float kGemRowTop = 450;
} // namespace

void MainScene::UpdatePivot() {
    if (ParallaxNodeExtras::screenPosition(pivot.get()).x >= 0)
        return;
    parallax->incrementOffset(Vec2(Director::getInstance().getVisibleSize().width, 0), pivot.get());
    float x = parallax->getOffset(pivot.get()).x;
    if (spawnToggle == 1)
        CreateGem(x);
    else
        CreateNormalLaser(x);
}

void MainScene::CreateNormalLaser(float x) {
    int32_t n = int32_t(blockReader->blocks.size());
    if (n == 0) {
        // Without blocks only gem patterns come.
        CreateGem(x);
        return;
    }
    int32_t next = (blockCursor + Utils::sharedUtils()->blockStep) % n;
    blockCursor = next < 0 ? next + n : next;
    spacingFactor = std::max(spacingFactor - 0.1f, kTightestSpacing);
    BlockReader::structBlock* block = blockReader->blocks[size_t(blockCursor)].get();
    blocksMet.push_back(blockCursor);
    currentBlock->Init(block, parallax.get(), x, spriteLibrary, 1, 1.0f);
    parallax->incrementOffset(Vec2(spacingFactor * float(block->length + 1024), 0), pivot.get());
    spawnToggle += 1;
}

void MainScene::CreateGem(float x) {
    gems->width = 0;
    int32_t k = Utils::sharedUtils()->randomValueBetween(0, 5);
    if (size_t(k) < gemPatterns.size())
        gems->Init(gemPatterns[size_t(k)], parallax.get(), x, kGemRowTop, "Cuore_0001.png");
    parallax->incrementOffset(Vec2(std::min(float(gems->width), kWidestGemGap), 0), pivot.get());
    spawnToggle = 0;
}
