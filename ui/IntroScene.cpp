/*
 * Tells the opening story as a chain of numbered steps over stacked pages, of which showPage
 * leaves one visible. The constructor builds all pages up front, hangs the balloon on the first
 * and arms the timer for step 1. From then on a tap or a timer calls continueIntro, which changes
 * the words or the page, carries the one shared balloon along with moveBalloonTo and arms the next
 * timer. The finale has a loop of its own: startBandCycle and swapSpeed call each other, and the
 * number of cycles cues the logo, the tilt and the heroines' exit. The step after it hands control
 * to the navigation.
 */
#include "ui/IntroScene.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/director/EventListener.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {
constexpr float kStepSeconds = 8.0f;
constexpr float kBalloonFade = 0.5f;
constexpr int kBalloonZ = 40;
constexpr int kArrowZ = 100;
constexpr const char* kSpaceshipTimer = "animEvent";

Size windowSize() {
    return Director::getInstance().getVisibleSize();
}
} // namespace

RefPtr<Scene> IntroScene::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<IntroScene> IntroScene::create() {
    return RefPtr<IntroScene>(new IntroScene());
}

IntroScene::IntroScene() {
    Size visible = windowSize();
    float w = visible.width, h = visible.height;
    addChild(LayerColor::create(Color4B(0, 0, 0, 255)).get());
    buildPages();

    if (auto arrow = ui::hintArrow()) {
        arrow->setOpacity(200);
        addChild(arrow.get(), kArrowZ);
    }

    balloonPicture_ = ui::picture("Balloon.png");
    Size balloonSize = balloonPicture_ ? balloonPicture_->getContentSize() : Size();
    balloon_ = Layer::create();
    balloon_->setContentSize(balloonSize);
    label_ = ui::localizedLabel(LocalizedString("t2000", "Grelk Vask has built four beacons"),
                                ui::kBalloonFont, 28, Size(410, 270));
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(133, 20);
    if (balloonPicture_) {
        balloon_->addChild(balloonPicture_.get());
        balloonPicture_->addChild(label_.get());
    } else {
        balloon_->addChild(label_.get());
    }
    moveBalloonTo(Lab, Vec2(w - balloonSize.width / 2 - 20, h / 2));
    fadeInBalloon(0);

    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*) { return true; };
    listener->onTouchEnded = [this](Touch*) { continueIntro(step_ + 1); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                        this);

    schedule([this](float) { animEvent(); }, 1.0f, kSpaceshipTimer);
    scheduleOnce([this](float) { continueIntro(1); }, kStepSeconds, "step1");
    Utils::sharedUtils()->playMusic("mars-POL-wasted-love-short.mp3", true);
}

void IntroScene::buildPages() {
    Size visible = windowSize();
    float w = visible.width;
    for (auto& page : pages_) {
        page = Layer::create();
        page->setVisible(false);
        addChild(page.get());
    }
    pages_[Lab]->setVisible(true);

    if (auto backdrop = ui::picture("Fondale_Doctor_1.png")) {
        ui::fillWindow(backdrop.get());
        pages_[Lab]->addChild(backdrop.get());
    }

    if (auto city = ui::picture("Citta_1.png")) {
        ui::fillWindow(city.get());
        pages_[City]->addChild(city.get());
    }
    // Depths on the city page are 10 for the spaceships, 20 for this filter, 30 for the saucer and
    // 40 for the balloon, so the filter lies over the city and the ships but under the other two.
    if (auto filter = ui::picture("Filtro.png")) {
        ui::fillWindow(filter.get());
        pages_[City]->addChild(filter.get(), 20);
    }
    if (auto disc = ui::picture("GrelkDisco_0001.png")) {
        if (auto loop = ui::frameLoop("GrelkDisco_%04d.png", 24))
            disc->runAction(loop);
        auto holder = Layer::create();
        holder->setContentSize(disc->getContentSize());
        holder->addChild(disc.get());
        holder->setPosition(visible.width + disc->getContentSize().width,
                            disc->getContentSize().height / 2);
        pages_[City]->addChild(holder.get(), 30);
        saucer_ = holder;
    }

    if (auto rays = ui::picture("Raggi.png")) {
        float width = rays->getContentSize().width;
        // Widens the picture to the square root of 2 times the window width. If it is square and
        // the window is no taller than wide, its half side of 0.707 w reaches the window's
        // corners, so turning it bares none of them.
        if (width > 0)
            rays->setScale(1.4142f * w / width);
        rays->setPosition(visible.width / 2, visible.height / 2);
        if (!saved::get(saved::reducedMotion))
            rays->runAction(RepeatForever::create(RotateBy::create(4.5f, 360)));
        pages_[Villain]->addChild(rays.get());
    }
    closeUp_ = ui::picture("Grelk_PrimoPiano.png");
    if (closeUp_) {
        closeUp_->setScale(1.5f);
        closeUp_->setAnchorPoint(Vec2(1, 0));
        closeUp_->setPosition(0, 0);
        pages_[Villain]->addChild(closeUp_.get());
    }

    if (auto backdrop = ui::picture("Fondale_Doctor_2.png")) {
        ui::fillWindow(backdrop.get());
        pages_[Doctor]->addChild(backdrop.get());
    }
    professor_ = ui::picture("Doc.png");
    if (professor_) {
        Size size = professor_->getContentSize();
        professor_->setScale(2);
        professor_->setAnchorPoint(Vec2(0, 0));
        professor_->setPosition(-size.width, -size.height);
        pages_[Doctor]->addChild(professor_.get());
    }

    buildFinale();
}

void IntroScene::buildFinale() {
    Size visible = windowSize();
    float w = visible.width, h = visible.height;
    Layer* finale = pages_[Finale].get();

    // The band is sized like the box round a window tilted by 30 degrees (cosine about 0.86, sine
    // 0.5), which leaves room for the tilt in swapSpeed. For 960 x 640, bandW is floor(825.6 +
    // 320) = 1145 and bandH is floor(480 + 550.4) = 1030.
    float bandW = std::floor(0.86f * w + 0.5f * h);
    float bandH = std::floor(0.5f * w + 0.86f * h);
    // The band slides inside a parent of its own, so turning the parent tilts the band and the
    // direction of its slide without disturbing the move.
    bandParent_ = Layer::create();
    finale->addChild(bandParent_.get(), 0);
    band_ = Layer::create();
    band_->setContentSize(Size(2 * bandW, bandH));
    for (int i = 0; i < 3; ++i) {
        auto tile = ui::picture("Righe_SIZED.png");
        if (!tile)
            break;
        Size size = tile->getContentSize();
        tile->setAnchorPoint(Vec2(0, 0));
        // The two extra units make neighbouring tiles overlap, so no gap shows at the seams; the
        // test avoids a division by zero.
        if (size.width > 0 && size.height > 0)
            tile->setScale((bandW + 2) / size.width, bandH / size.height);
        tile->setPosition(float(i) * bandW, 0);
        band_->addChild(tile.get());
    }
    // With the same 960 x 640, x0 is floor(-92.5) = -93 and the travel is 1145 + 186 = 1331, so
    // the band ends at -1424. Two tiles would then reach only to 866; the third carries the band
    // to 2011, past the right edge.
    float x0 = std::floor((w - bandW) / 2), y0 = std::floor((h - bandH) / 2);
    bandRest_ = Vec2(x0, y0);
    bandEnd_ = Vec2(x0 - (bandW - 2 * x0), y0);
    band_->setPosition(bandRest_);
    bandParent_->addChild(band_.get());

    const char* names[3] = {"Amrel_Frame%04d.png", "Tisko_Frame%04d.png", "Vondra_Frame%04d.png"};
    // The heights match the places in step 6, so the heroines run in level. All three moves last
    // 0.3 s, so the one who starts farthest away is the fastest.
    const Vec2 starts[3] = {Vec2(-w, 0.78f * h), Vec2(-1.5f * w, 0.54f * h),
                            Vec2(-2 * w, 0.3f * h)};
    for (int i = 0; i < 3; ++i) {
        char first[64];
        std::snprintf(first, sizeof first, names[i], 1);
        // The holder is made even when the picture is missing, so the loops over heroines_ in
        // continueIntro and swapSpeed need no null test.
        auto holder = Layer::create();
        holder->setContentSize(Size());
        if (auto sprite = ui::picture(first)) {
            sprite->setScale(1.5f);
            if (auto loop = ui::frameLoop(names[i], 5))
                sprite->runAction(loop);
            Size size = sprite->getContentSize();
            holder->setContentSize(Size(size.width * 1.5f, size.height * 1.5f));
            holder->addChild(sprite.get());
        }
        holder->setPosition(starts[i]);
        finale->addChild(holder.get(), 10);
        heroines_[size_t(i)] = holder;
    }

    logo_ = ui::picture("SKV_Logo_En.png");
    float logoHeight = 0;
    if (logo_) {
        logo_->setAnchorPoint(Vec2(1, 0.5f));
        logo_->setPosition(w - 20, h / 2 + 100);
        logo_->setOpacity(0);
        logoHeight = logo_->getContentSize().height;
        finale->addChild(logo_.get(), 20);
    }
    LocalizedString("t2000", ""); // publishes the language code the title depends on
    title_ = ui::picture(ui::titlePictureName(Utils::sharedUtils()->languageCode));
    if (title_) {
        title_->setAnchorPoint(Vec2(1, 0.5f));
        title_->setPosition(w - 20, h / 2 + 100 - logoHeight);
        title_->setOpacity(0);
        finale->addChild(title_.get(), 20);
    }
}

void IntroScene::showPage(Page page) {
    for (size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(i == size_t(page));
}

// The balloon changes parent with the page, and removing it without cleanup keeps its actions. The
// order matters: fixBaloonSize may scale and shift the balloon, and only after that do the
// picture's world corners give the box that has to clear the hint arrow.
void IntroScene::moveBalloonTo(Page page, const Vec2& position) {
    RefPtr<Layer> keep = balloon_;
    if (balloon_->getParent() != pages_[page].get()) {
        if (balloon_->getParent())
            balloon_->removeFromParentAndCleanup(false);
        pages_[page]->addChild(balloon_.get(), kBalloonZ);
    }
    balloon_->setPosition(position);
    fixBaloonSize(position);
    if (balloonPicture_) {
        Size size = balloonPicture_->getContentSize();
        Vec2 low = balloonPicture_->convertToWorldSpace(Vec2(0, 0)),
             high = balloonPicture_->convertToWorldSpace(Vec2(size.width, size.height));
        float rise = ui::riseClearOfHintArrow(Rect(low, Size(high.x - low.x, high.y - low.y)));
        balloon_->setPositionY(balloon_->getPositionY() + rise);
    }
}

// Shrinks a balloon that would stick out on the right. In a window 960 wide, with x = 800 and half
// = 200, room is 160 and the scale 0.8; the balloon moves to 640 and its right edge lies at 640 +
// 160 = 800. The scale is reset to 1 first, so the shrinking on an earlier page does not carry
// over.
void IntroScene::fixBaloonSize(const Vec2& position) {
    balloon_->setScale(1);
    float room = windowSize().width - position.x;
    float half = balloon_->getContentSize().width / 2;
    if (half > room) {
        float scale = room / half;
        balloon_->setScale(scale);
        balloon_->setPosition(scale * position.x, position.y);
    }
}

void IntroScene::fadeInBalloon(float delay) {
    for (Node* node :
         {static_cast<Node*>(balloonPicture_.get()), static_cast<Node*>(label_.get())}) {
        if (!node)
            continue;
        node->stopAllActions();
        node->setOpacity(0);
        node->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(kBalloonFade)));
    }
}

void IntroScene::continueIntro(int step) {
    // Timers of steps passed by a tap still fire and are dropped here: after a tap to step 2, the
    // "step2" timer finds step_ already at 2. The upper bound makes taps after the last step do
    // nothing.
    if (step <= step_ || step > kLastStep)
        return;
    step_ = step;
    Size visible = windowSize();
    float w = visible.width, h = visible.height;
    Size balloonSize = balloon_->getContentSize();

    switch (step) {
    case 1:
        label_->setString(
            LocalizedString("t2001", "the beacons will turn all people into monkeys"));
        fadeInBalloon(0);
        break;
    case 2:
        label_->setString(LocalizedString("t2002", "the three heroines split up"));
        fadeInBalloon(0);
        break;
    case 3: {
        showPage(City);
        float saucerWidth = 0;
        if (saucer_) {
            Size size = saucer_->getContentSize();
            saucerWidth = size.width;
            saucer_->setPosition(w + size.width, size.height / 2);
            saucer_->runAction(MoveTo::create(2.0f, Vec2(w / 4, h / 2)));
        }
        // Half the saucer plus half the balloon to the right of the saucer's goal, so the two sit
        // side by side: with w = 960, a saucer 300 wide and a balloon 500 wide, x is 240 + 150 +
        // 250 = 640. The words wait 2 s, until the saucer has arrived.
        moveBalloonTo(City, Vec2(w / 4 + saucerWidth / 2 + balloonSize.width / 2, h / 2));
        label_->setString(LocalizedString("t2004", "my Mars beacon will soon be complete"));
        fadeInBalloon(2.0f);
        break;
    }
    case 4:
        showPage(Villain);
        if (closeUp_)
            closeUp_->runAction(
                MoveTo::create(2.0f, Vec2(w / 2 + closeUp_->getContentSize().width / 2, 0)));
        moveBalloonTo(Villain, Vec2(w / 2 + balloonSize.width / 2, balloonSize.height / 2 + 50));
        label_->setString(LocalizedString("t2005", "nothing will stop me"));
        fadeInBalloon(0.5f);
        break;
    case 5:
        showPage(Doctor);
        if (professor_)
            professor_->runAction(MoveTo::create(1.0f, Vec2(0, 0)));
        moveBalloonTo(Doctor, Vec2(w / 2 + balloonSize.width / 2, h / 2));
        label_->setString(LocalizedString("t2006", "I will send you to the three beacons"));
        fadeInBalloon(1.0f);
        break;
    case 6: {
        showPage(Finale);
        const Vec2 places[3] = {Vec2(0.2f * w, 0.78f * h), Vec2(0.3f * w, 0.54f * h),
                                Vec2(0.4f * w, 0.3f * h)};
        for (size_t i = 0; i < heroines_.size(); ++i)
            heroines_[i]->runAction(MoveTo::create(0.3f, places[i]));
        startBandCycle();
        break;
    }
    default:
        // The step after the finale stops the spaceship timer before leaving, and the return skips
        // arming a further step.
        unschedule(kSpaceshipTimer);
        navigation().introFinished();
        return;
    }
    int next = step + 1;
    scheduleOnce([this, next](float) { continueIntro(next); }, kStepSeconds,
                 "step" + std::to_string(next));
}

void IntroScene::startBandCycle() {
    // The previous cycle left the band at bandEnd_, so each new one starts with a jump back.
    band_->setPosition(bandRest_);
    float period = float(periodHundredths_) / 100.f;
    // With reduced motion the band rests, but its cycles still time the finale.
    RefPtr<FiniteTimeAction> cycle;
    if (saved::get(saved::reducedMotion))
        cycle = DelayTime::create(period);
    else
        cycle = MoveTo::create(period, bandEnd_);
    band_->runAction(Sequence::create(cycle, CallFunc::create([this] { swapSpeed(); })));
}

// The cues are compared with cycles_ before it is raised, and it only ever rises, so each cue
// comes once. With reduced motion the cue at 10 passes without a tilt, while the others still run.
void IntroScene::swapSpeed() {
    float w = windowSize().width;
    if (cycles_ == 7) {
        if (logo_)
            logo_->runAction(FadeIn::create(0.2f));
        if (title_)
            title_->runAction(Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.2f)));
    } else if (cycles_ == 10 && !saved::get(saved::reducedMotion)) {
        bandParent_->runAction(RotateBy::create(1.0f, -20));
    } else if (cycles_ == 15) {
        for (size_t i = 0; i < heroines_.size(); ++i) {
            Node* heroine = heroines_[i].get();
            // The heroines leave 0.1, 0.2 and 0.3 s after the cue, each at her own height.
            heroine->runAction(
                Sequence::create(DelayTime::create(0.1f * float(i + 1)),
                                 MoveTo::create(1.1f, Vec2(3 * w, heroine->getPositionY()))));
        }
    }
    // Each cycle is a hundredth of a second shorter than the one before, down to 0.12 s; the limit
    // also keeps the period above zero.
    if (periodHundredths_ > 12)
        --periodHundredths_;
    ++cycles_;
    startBandCycle();
}

// The timer set in the constructor ticks once a second on every page, but a ship is launched in
// step 3 alone, while the city is visible.
void IntroScene::animEvent() {
    if (step_ == 3)
        ui::launchSpaceship(pages_[City].get(), 10);
}
