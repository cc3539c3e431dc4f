// The heroine's hits, shield, atomic bomb and power-up effects.
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/Services.h"
#include "run/BonusType.h"
#include "run/Player.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

void dispatch(const char* name) {
    Director::getInstance().getEventDispatcher().dispatchCustomEvent(name);
}

RefPtr<Action> spinForever() {
    return RepeatForever::create(RotateBy::create(0.8f, 360.f));
}

// Two pictures alternating every 0.1 s, endlessly.
void flapPictures(Sprite* sprite, const char* a, const char* b) {
    // A sprite that could not be made is skipped, and a frame name the cache lacks is left out
    // below. With one frame found that picture simply stays, and with none the sprite keeps the
    // picture it had.
    if (!sprite)
        return;
    auto& cache = SpriteFrameCache::getInstance();
    std::vector<RefPtr<SpriteFrame>> frames;
    for (const char* n : {a, b})
        if (SpriteFrame* f = cache.getSpriteFrameByName(n))
            frames.emplace_back(f);
    if (frames.empty())
        return;
    sprite->runAction(
        RepeatForever::create(Animate::create(Animation::create(frames, 0.1f).get())));
}

} // namespace

void Player::AddGems(int count) {
    gems += count * Utils::sharedUtils()->gemMultiplier;
}

// A shield takes every touch; an armed bomb goes off instead of the touch, and its blast takes
// the other touches of the same collision pass, which the screen clearing would remove anyway.
bool Player::touchAbsorbed() {
    // The shield is asked before the bomb, so an armed bomb is not spent while a shield protects
    // her.
    if (shieldOn || bombBlast)
        return true;
    if (!atomicArmed)
        return false;
    Bomb();
    bombBlast = true;
    return true;
}

// A touch is settled in a fixed order: shield, blast or bomb through touchAbsorbed(), then the
// front entry of activeBonuses, and only then her life. One touch costs at most one of these.
void Player::Hitted() {
    if (touchAbsorbed())
        return;
    // Entries that are already leaving do not count as protection. A shield in its fade-out is not
    // finished yet, so it still counts here although shieldOn may be false by then.
    const bool running = std::any_of(activeBonuses.begin(), activeBonuses.end(),
                                     [](const RefPtr<BonusType>& b) { return b && !b->finished; });
    if (running) {
        // The oldest entry pays, even when it is already flying away.
        BonusType* first = activeBonuses.front().get();
        // Wings and stabilizer act through flags of their own, which must drop together with the
        // entry. Marking it finished only starts the flight away in UpdateActiveBonuses(), which
        // removes it later.
        if (first->type == BonusType::Wings)
            wingsOn = false;
        if (first->type == BonusType::Stabilizer)
            stabilizerOn = false;
        first->finished = true;
        return;
    }
    // Death empties every slot but keeps the slots and their sprites. Both counts go to zero with
    // them, since splat() works out its room from these counts.
    for (auto* slots : {&flyBlobs, &downBlobs})
        for (attachStruct& slot : *slots) {
            if (slot.sprite) {
                slot.sprite->stopAllActions();
                slot.sprite->setVisible(false);
            }
            slot.attached = false;
            slot.falling = false;
        }
    flyBlobCount = 0;
    downBlobCount = 0;
    dead = true;
    rising = false;
}

void Player::HittedFromFlyEnemy() {
    splat(flyBlobs, flyBlobCount);
}
void Player::HittedFromFlyEnemyOnlyDown() {
    splat(downBlobs, downBlobCount);
}

// Both kinds of blob share this code and one limit, blobSlots, while each has its own slot list
// and count. A touch that is absorbed leaves no blobs.
void Player::splat(std::vector<attachStruct>& slots, int& count) {
    if (touchAbsorbed())
        return;
    Utils* u = Utils::sharedUtils();
    constexpr int kBlobsPerSplat = 5;
    // Within the limit on stuck blobs, and only as many as there are open slots: blobs still
    // falling away keep theirs for a while.
    const int open = int(std::count_if(slots.begin(), slots.end(),
                                       [](const attachStruct& s) { return !s.attached; }));
    // With 15 blobSlots, 12 fly blobs and 1 down blob stuck, the room is 2, so n is 2 even when
    // five slots are open. A result of zero or less means nothing can be added.
    const int n = std::min({blobSlots - flyBlobCount - downBlobCount, kBlobsPerSplat, open});
    if (n <= 0)
        return;
    // At least one of them sticks.
    const int k = n > 1 ? u->randomValueBetween(1, n) : 0;
    // The first k slots filled fall away at once and the rest stick. With n = 5 and k = 2, two
    // blobs spin off and three stay, so the count grows by three.
    int filled = 0;
    for (attachStruct& slot : slots) {
        if (filled == n)
            break;
        if (slot.attached)
            continue;
        const std::vector<FrameADT::dimStruct> circles = currentCircles();
        // Each blob lands on a randomly picked circle of the shown frame, so two may share one.
        // Without circles the slot keeps the offset it had before.
        if (!circles.empty()) {
            const auto& c = circles[size_t(u->randomValueBetween(0, int32_t(circles.size())))];
            slot.offsetX = c.x;
            slot.offsetY = c.y;
        }
        // A falling blob is marked attached as well, which keeps its slot from being reused while
        // it is still on screen.
        slot.attached = true;
        if (slot.sprite)
            slot.sprite->setVisible(true);
        if (filled < k) {
            slot.falling = true;
            slot.fallDistance = 0;
            if (slot.sprite)
                slot.sprite->runAction(spinForever());
        } else if (slot.sprite) {
            slot.sprite->setScale(1.5f);
            slot.sprite->runAction(Spawn::create(ScaleTo::create(0.5f, 1.f), FadeIn::create(0.3f)));
        }
        ++filled;
    }
    // What weighs on her is what is shown stuck on her.
    count = int(std::count_if(slots.begin(), slots.end(),
                              [](const attachStruct& s) { return s.attached && !s.falling; }));
}

// Besides the clearing of the screen and the explosion, this sends the bomb's own icon away. It is
// disarmed first, so one armed bomb gives one blast.
void Player::Bomb() {
    atomicArmed = false;
    dispatch("notif_remove_all");
    if (parentLayer) {
        // RemoveExp() acts on whatever explosionSprite holds, not on a particular picture. An
        // explosion still showing is therefore taken off with its actions before a new one takes
        // its place.
        if (explosionSprite && explosionSprite->getParent())
            explosionSprite->removeFromParentAndCleanup(true);
        explosionSprite = Sprite::createWithSpriteFrameName("OnDrev_AtomicExplosion.png");
        if (explosionSprite) {
            const Size screen = Director::getInstance().getVisibleSize();
            parentLayer->addChild(explosionSprite.get(), 1000);
            explosionSprite->setPosition(screen.width / 2, screen.height / 2);
            explosionSprite->runAction(Sequence::create(ScaleTo::create(0.5f, 2.f),
                                                        CallFunc::create([this] { RemoveExp(); })));
        }
    }
    for (const auto& b : activeBonuses) {
        if (!b || b->type != BonusType::Atomic)
            continue;
        b->finished = true;
        // Zero tells UpdateActiveBonuses() to take the icon's present position as the start of its
        // flight away.
        b->leaveDistance = 0;
        if (b->effectSprite)
            b->effectSprite->runAction(spinForever());
    }
}

void Player::RemoveExp() {
    if (explosionSprite && explosionSprite->getParent())
        explosionSprite->removeFromParentAndCleanup(true);
    explosionSprite = nullptr;
}

// One start time and one lifetime serve all shield entries, and the newest call wins. An 8 s ball
// taken 5 s into a 30 s shield makes both end 13 s after the first began.
void Player::beginShield(int32_t lifetimeMs) {
    shieldStartMs = GetMilliCount();
    shieldLifetimeMs = lifetimeMs;
    shieldOn = true;
}

// This only hides and marks the entry. UpdateActiveBonuses() drops it from the list on its next
// pass, and shieldOn was already settled when the fade began.
void Player::RemoveShield(BonusType* entry) {
    if (!entry)
        return;
    if (entry->effectSprite) {
        entry->effectSprite->stopAllActions();
        entry->effectSprite->setVisible(false);
    }
    entry->finished = true;
}

// A fading shield no longer protects, so entries marked ending are left out. The caller must set
// that mark before asking, or the expiring shield would count itself.
bool Player::shieldEntryLives() const {
    return std::any_of(activeBonuses.begin(), activeBonuses.end(), [](const RefPtr<BonusType>& b) {
        return b && b->type == BonusType::Shield && !b->finished && !b->ending;
    });
}

void Player::AddBonus(BonusType* bonus) {
    if (!bonus)
        return;
    // The effect does not start here: this shows the banner and keeps a reference in
    // collectedBonuses. ActiveEffect() is what puts entries into activeBonuses.
    bonus->StartEnterAnim(parentLayer);
    collectedBonuses.emplace_back(bonus);
}

// Takes a fresh entry or the collected one alike and returns it, so the caller can still set its
// orientation or animate its picture. Without a parent layer the entry is listed but its picture
// is not shown.
RefPtr<BonusType> Player::addEffect(RefPtr<BonusType> entry, const char* picture) {
    entry->effectSprite = Sprite::createWithSpriteFrameName(picture);
    if (entry->effectSprite && parentLayer) {
        parentLayer->addChild(entry->effectSprite.get(), 1);
        entry->effectSprite->setPosition(getPosition());
    }
    activeBonuses.push_back(entry);
    return entry;
}

void Player::ActiveEffect(BonusType* bonus) {
    // Sent before the checks, so the resume goes out even when there is no player or no bonus.
    dispatch("notif_resume_all");
    Player* p = currentPlayer;
    if (!p || !bonus)
        return;
    const int type = bonus->type;
    // Assigned, not added to: collecting a power-up of another type clears a laser earned earlier.
    p->laserEarned = type == BonusType::AllBonuses || type == BonusType::Laser;
    const int32_t powerups = saved::get(saved::powerups);
    if (powerups < 0)
        p->laserEarned = false;
    // The saved value opens effects step by step: the bomb needs nothing, the laser 0, the shield
    // 1, the stabilizer 2 and the wings 3. With 1 saved, an AllBonuses pick gives bomb, laser and
    // shield.
    const bool all = type == BonusType::AllBonuses;
    if (all || type == BonusType::Atomic) {
        p->atomicArmed = true;
        p->addEffect(makeRef<BonusType>(BonusType::Atomic, ""), "OnBall_Atomic.png")->orientation =
            90;
    }
    if ((all || type == BonusType::Shield) && powerups > 0) {
        p->beginShield(kCollectedShieldMs);
        p->addEffect(makeRef<BonusType>(BonusType::Shield, ""), "OnDrev_Shield.png");
    }
    if ((all || type == BonusType::Stabilizer) && powerups > 1) {
        p->stabilizerOn = true;
        auto e = p->addEffect(makeRef<BonusType>(BonusType::Stabilizer, ""),
                              "OnDrev_Stabilizer_Frame1.png");
        e->orientation = 0;
        flapPictures(e->effectSprite.get(), "OnDrev_Stabilizer_Frame2.png",
                     "OnDrev_Stabilizer_Frame1.png");
    }
    if ((all || type == BonusType::Wings) && powerups > 2) {
        p->wingsOn = true;
        p->wingsDecayMs = GetMilliCount();
        // The collected object itself becomes the wings entry, while the other effects get new
        // ones. An AllBonuses pick must change its type here, or UpdateActiveBonuses() would move
        // it along the figure of eight instead of behind her.
        bonus->type = BonusType::Wings;
        auto e = p->addEffect(RefPtr<BonusType>(bonus), "OnDrev_Wing_Frame1.png");
        flapPictures(e->effectSprite.get(), "OnDrev_Wing_Frame2.png", "OnDrev_Wing_Frame1.png");
    }
}

void Player::UpdateActiveBonuses(float dt) {
    const Vec2 h = getPosition();
    std::vector<RefPtr<BonusType>> kept;
    kept.reserve(activeBonuses.size());
    // The list is rebuilt from a copy: the shield's end looks at the whole list.
    const std::vector<RefPtr<BonusType>> entries = activeBonuses;
    for (const auto& b : entries) {
        if (!b)
            continue;
        Sprite* s = b->effectSprite.get();
        if (b->type == BonusType::Shield && !b->finished && !b->ending &&
            GetMilliSpan(shieldStartMs) > shieldLifetimeMs) {
            b->ending = true;
            // Shields share one clock, so they expire in the same pass. With two of them, the
            // first leaves shieldOn true because the second still lives, and the second then turns
            // it off.
            shieldOn = shieldEntryLives();
            // The callback holds its own reference to the entry, so the entry lasts until the fade
            // is over. Without a picture there is nothing to fade and the entry finishes at once.
            if (s)
                s->runAction(Sequence::create(
                    FadeOut::create(0.5f), CallFunc::create([this, b] { RemoveShield(b.get()); })));
            else
                RemoveShield(b.get());
        }
        if (b->finished && b->type == BonusType::Shield) {
            if (s && s->getParent())
                s->removeFromParentAndCleanup(true);
            continue;
        }
        if (b->finished) {
            if (!s)
                continue;
            if (b->leaveDistance == 0) {
                b->leaveX = s->getPositionX();
                b->leaveY = s->getPositionY();
            }
            // The picture slides left and down at 150 units a second on each axis, in whole units.
            // From (200, 300) with dt = 1/60, the first pass draws it in place and the second, at
            // distance 2.5, at (198, 298).
            const float m = std::trunc(b->leaveDistance);
            b->leaveDistance += 150.f * dt;
            s->setPosition(std::trunc(b->leaveX - m), std::trunc(b->leaveY - m));
            const Size size = s->getContentSize();
            if (s->getPositionX() < -size.width || s->getPositionY() + size.height < 0) {
                s->stopAllActions();
                s->setVisible(false);
                if (s->getParent())
                    s->removeFromParentAndCleanup(true);
                continue;
            }
            kept.push_back(b);
            continue;
        }
        if (b->type == BonusType::Shield) {
            if (s)
                s->setPosition(h);
        } else if (b->type == BonusType::Wings) {
            // One point goes per pass at most, and the count restarts from now, so a long frame
            // does not take several. At over 666 ms a point, a boost of 30 lasts at least 20 s.
            if (wingsOn && GetMilliSpan(wingsDecayMs) > kWingsDecayMs) {
                wingsDecayMs = GetMilliCount();
                wingsBoost = std::max(wingsBoost - 1, 0);
            }
            if (s)
                s->setPosition(h.x - 50.f, h.y + 50.f);
        } else {
            // The icon follows a figure of eight around her, reaching 100 units to each side. At
            // angle 0, k and u are 1 and v is 0, the far end; at a quarter turn both are 0, her
            // centre. Orientation 90 swaps the axes to stand the figure upright. A full round
            // takes about 2.7 s.
            const float a = b->angle;
            const float k = 2.f / (3.f - std::cos(2.f * a));
            const float u = k * std::cos(a);
            const float v = k * std::sin(2.f * a) / 2.f;
            if (s) {
                if (b->orientation == 90)
                    s->setPosition(h.x + 100.f * v, h.y + 100.f * u);
                else
                    s->setPosition(h.x + 100.f * u, h.y + 100.f * v);
            }
            b->angle += 2.33f * dt;
        }
        kept.push_back(b);
    }
    activeBonuses = std::move(kept);
}
