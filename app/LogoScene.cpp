/*
 * Plays a timed opening on one layer and uses the time it takes to load what follows. The
 * constructor preloads the sounds, starts the menu music and gives each white layer, logo and
 * loading picture its own action sequence; these stay in step only because their delays add up to
 * the same moments. The loading picture's sequence ends the screen by calling GoToGame, which
 * hands over to SceneFlow. The destructor drops the three pictures from the texture cache.
 */
#include "app/LogoScene.h"

#include "app/SceneFlow.h"
#include "common/LocalizedString.h"
#include "common/ScreenFit.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "ui/MenuAtlases.h"

using namespace engine;

namespace {
const char* const kPreloadedSounds[] = {"NFF-ugly-alarm.ogg",
                                        "NFF-laser.ogg",
                                        "laugh.ogg",
                                        "bones_bounce_1.ogg",
                                        "fall_bounce_1.ogg",
                                        "fruit_splat_4.ogg",
                                        "gem_pickup.ogg",
                                        "laser_fire_lp.ogg",
                                        "missile_launch.ogg",
                                        "player_bones.ogg",
                                        "player_hurt_1.ogg",
                                        "rocket_explode_1.ogg",
                                        "flap.ogg"};
constexpr const char* kFirstLogo = "brlogo.png";
constexpr const char* kSecondLogo = "tw_logo.png";
constexpr const char* kLoadingPicture = "Loading.png";
constexpr float kAtlasesAfterSeconds = 0.1f;
constexpr const char* kAtlasesKey = "atlases";
} // namespace

RefPtr<Scene> LogoScene::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<LogoScene> LogoScene::create() {
    return RefPtr<LogoScene>(new LogoScene());
}

LogoScene::LogoScene() {
    for (const char* sound : kPreloadedSounds)
        AudioEngine::getInstance().preloadEffect(sound);

    Size visible = Director::getInstance().getVisibleSize();
    Vec2 centre(visible.width / 2, visible.height / 2);

    auto layerA = LayerColor::create(Color4B(255, 255, 255, 255));
    auto layerB = LayerColor::create(Color4B(255, 255, 255, 255));
    addChild(layerA.get(), 1);
    addChild(layerB.get(), 0);
    // layerA, in front, stays opaque until 1.4 s and is gone at 1.6 s, which uncovers layerB;
    // layerB in turn fades from 2.8 to 3.0 s to make way for the loading picture.
    layerA->runAction(Sequence::create(DelayTime::create(1.4f), FadeOut::create(0.2f)));
    layerB->runAction(Sequence::create(DelayTime::create(2.8f), FadeOut::create(0.2f)));

    // A missing logo leaves it out; the timing does not depend on any picture.
    if (auto logo = Sprite::create(kFirstLogo)) {
        logo->setPosition(centre);
        logo->setOpacity(0);
        addChild(logo.get(), 1);
        // 0.2 s in, 1.0 s held and 0.2 s out end at 1.4 s, just as layerA begins to fade.
        logo->runAction(
            Sequence::create(FadeIn::create(0.2f), DelayTime::create(1.0f), FadeOut::create(0.2f)));
    }
    if (auto logo = Sprite::create(kSecondLogo)) {
        logo->setPosition(centre);
        logo->setOpacity(0);
        // At z 0 the second logo lies behind layerA. Its 1.6 s wait ends when that layer has gone,
        // and its fade out, from 2.8 to 3.0 s, matches layerB's.
        addChild(logo.get(), 0);
        logo->runAction(Sequence::create(DelayTime::create(1.6f), FadeIn::create(0.2f),
                                         DelayTime::create(1.0f), FadeOut::create(0.2f)));
    }

    buildLoadingPicture(visible);
    Utils::sharedUtils()->playMenuMusic();
    // The menu that follows needs all five atlases at once; the logo's seconds decode them,
    // from a few frames in: the window's first frames set up its drawing, and a first atlas's
    // texture took 9 ms more of the first.
    scheduleOnce([](float) { MenuAtlases::preload(); }, kAtlasesAfterSeconds, kAtlasesKey);
}

// Shown once: their pixels go with the screen.
LogoScene::~LogoScene() {
    for (const char* picture : {kFirstLogo, kSecondLogo, kLoadingPicture})
        TextureCache::getInstance().removeTextureForKey(picture);
}

void LogoScene::buildLoadingPicture(const Size& visible) {
    RefPtr<Node> loading = Sprite::create(kLoadingPicture);
    if (!loading)
        loading = Node::create(); // the sequence still runs and leads on to the menu
    loading->setAnchorPoint(Vec2(0.5f, 0.5f));
    loading->setPosition(visible.width / 2, visible.height / 2);
    // Drawn for a 16:9 window; a narrower one shows all of it, smaller.
    loading->setScale(ui::narrowScale(loading->getContentSize().width));
    // Must start hidden: the sequence below uses ToggleVisibility, which flips the flag rather
    // than setting it, so a picture visible now would vanish at 3.0 s.
    loading->setVisible(false);
    loading->setCascadeOpacityEnabled(true); // its words fade in with it
    loading->setOpacity(0);
    addChild(loading.get(), 0);

    const char* text = LocalizedString("t1001", "Loading...");
    auto label = Utils::sharedUtils()->createWithTTF(text, fontForLanguage(ui::kInterfaceFont), 40,
                                                     Size(500, 80), TextHAlignment::CENTER,
                                                     TextVAlignment::CENTER);
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    label->setAnchorPoint(Vec2(0.5f, 1.0f));
    // The label is a child, so its place is in the picture's own unscaled units: centred, with its
    // top edge 10 units below the picture's top.
    Size picture = loading->getContentSize();
    label->setPosition(picture.width / 2, picture.height - 10);
    loading->addChild(label.get());

    // 3.0 s of waiting, 0.2 s of fading in and 0.2 s on show lead to GoToGame at 3.4 s. A changed
    // delay in the constructor's sequences needs a matching change here.
    loading->runAction(Sequence::create(DelayTime::create(3.0f), ToggleVisibility::create(),
                                        FadeIn::create(0.2f), DelayTime::create(0.2f),
                                        CallFunc::create([this] { GoToGame(); })));
}

void LogoScene::GoToGame() {
    SceneFlow::logoFinished();
}
