/*
 * Slides a power-up's banner across the screen, then applies the power-up. StartEnterAnim queues
 * the moves with a callback at their end, and that callback runs AddBonus, which removes the
 * banner and passes this object to Player::ActiveEffect. With no parent layer there is nothing to
 * animate, so AddBonus runs at once.
 */
#include "run/BonusType.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/system/Services.h"
#include "run/Player.h"
#include "run/RibbonWords.h"

BonusType::BonusType(int type_, std::string name_) : type(type_), name(std::move(name_)) {}

void BonusType::StartEnterAnim(engine::Node* parent_) {
    using namespace engine;
    parent = parent_;
    const Size screen = Director::getInstance().getVisibleSize();
    bannerSprite = Sprite::createWithSpriteFrameName(name);
    // The callback captures this reference, so the object survives until AddBonus has run, even if
    // its other owners let go during the crossing.
    RefPtr<BonusType> self(this);
    if (!parent) {
        logWarn("BonusType",
                "no layer for the banner of \"" + name + "\"; applying the power-up at once");
        AddBonus();
        return;
    }
    if (!bannerSprite) {
        // The crossing still takes its 2 s, so that the run resumes after it froze.
        logWarn("BonusType", "no banner picture \"" + name + "\"");
        bannerSprite = Sprite::create();
    }
    ribbon::addWord(bannerSprite.get(), name);
    parent->addChild(bannerSprite.get(), 1000);
    const float w = bannerSprite->getContentSize().width;
    bannerSprite->setPosition(-w, screen.height / 2);
    bannerSprite->runAction(Sequence::create(
        DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(screen.width / 2, screen.height / 2)),
        DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(screen.width + w, screen.height / 2)),
        CallFunc::create([self] { self->AddBonus(); })));
}

void BonusType::AddBonus() {
    // Without a layer the banner was never added and may even be null, so both are tested.
    if (bannerSprite && bannerSprite->getParent())
        bannerSprite->removeFromParentAndCleanup(true);
    bannerSprite = nullptr;
    Player::ActiveEffect(this);
}
