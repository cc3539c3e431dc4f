/*
 * Plays one conversation as a chain of numbered lines. scene() puts the layer into a scene and
 * calls loadScene, which builds the pictures and then hands the first line number to
 * continueDialog. From there a tap or a timer asks continueDialog for the next number; it sends
 * the old speaker off through leave, brings the new one in through enter and moves the balloon to
 * the spot enter returns. lastLine_ and finished_ decide whether a call still counts, and pending_
 * carries the new words until changeText puts them on the label. At the end finish hands control
 * to the navigation.
 */
#include "ui/DialogScene.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/director/EventListener.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {
constexpr float kFade = 0.2f;
constexpr float kLineSeconds = 5.0f;
constexpr int kProfessor = 3;
constexpr float kCheerBoxHeight = 130; // the cheer's box along the top edge

const char* backgroundForWorld(int world) {
    switch (world) {
    case 1:
        return "Giungla_2.png";
    case 2:
        return "Sobborgo_1.png";
    case 4:
        return "Metallo_2.png";
    case 5:
        return "Spazio_1.png";
    default:
        return "Citta_1.png";
    }
}

// These codes are the keys buildCharacters uses in cast_. The professor and the satellite codes
// take other branches in enter and leave, and a code in no group, such as 5, moves no portrait.
bool isPortraitCode(int code) {
    return code == 0 || code == 1 || code == 2 || code == 4 || code == 6;
}
bool isSatelliteCode(int code) {
    return code >= 13 && code <= 15;
}
} // namespace

RefPtr<Scene> DialogScene::scene(int world, int level, bool after) {
    auto scene = Scene::create();
    RefPtr<DialogScene> layer(new DialogScene());
    scene->addChild(layer.get());
    layer->loadScene(world, level, after);
    return scene;
}

DialogScene::DialogScene() {
    addChild(LayerColor::create(Color4B(0, 0, 0, 255)).get());
    auto listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without it onTouchEnded would not be called. lastLine_ is
    // read when the tap ends, so a tap asks for the line after the current one.
    listener->onTouchBegan = [](Touch*) { return true; };
    listener->onTouchEnded = [this](Touch*) { continueDialog(lastLine_ + 1); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                        this);
}

// Outside the special cases a level's block starts at 2000 plus a hundred per level, with the
// closing ten further on: level 5 opens at 2500 and closes at 2510. Higher levels wrap round, so
// level 20 gives 20 % 16 = 4 and opens at 2400 like level 4.
int DialogScene::firstLine(int level, bool after) {
    // The rule gives levels 16 and 32 the intro story's hundred: t2000 is untagged, so their
    // openings get blocks of their own, and so does the closing of the second round.
    constexpr int kBeforeLevel16 = 4200, kBeforeLevel32 = 4300, kAfterLevel32 = 4310;
    constexpr int kBeforeLevel17 = 2150;
    if (level == 16 && !after)
        return kBeforeLevel16;
    if (level == 32)
        return after ? kAfterLevel32 : kBeforeLevel32;
    // By the formula level 17 would open at 2100, the same line as level 1.
    if (level == 17 && !after)
        return kBeforeLevel17;
    return 2000 + 100 * (level % 16) + (after ? 10 : 0);
}

// Reads the tag by position: "<3>Hello" gives 3 and "Hello", "<13>Hello" gives 13. text[0] is not
// tested here, since continueDialog has already found the '<'.
int DialogScene::parseSpeaker(const std::string& text, std::string& words) {
    auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
    // Keeps the reads of text[1] to text[3] inside the string. It also makes a tagged text of
    // fewer than six characters, such as "<3>Hi", count as malformed.
    if (text.size() < 6)
        return kNarrator;
    if (text[2] == '>' && digit(1)) {
        words = text.substr(3);
        return text[1] - '0';
    }
    if (text[3] == '>' && digit(1) && digit(2)) {
        words = text.substr(4);
        return (text[1] - '0') * 10 + (text[2] - '0');
    }
    return kNarrator;
}

int DialogScene::payAchievementRewards(const std::vector<std::string>& values) {
    int32_t sum = 0;
    for (const std::string& value : values) {
        char* end = nullptr;
        long reward = std::strtol(value.c_str(), &end, 10);
        // strtol leaves end at the start when it finds no number, and such an entry adds nothing,
        // while "12x" counts as 12. "100", "abc" and "50" give 150.
        if (end != value.c_str())
            sum = saved::saturatingAdd(sum, reward);
    }
    saved::add(saved::coins, sum);
    saved::flush();
    return sum;
}

int DialogScene::heroineCode(int satelliteCode) {
    switch (satelliteCode) {
    case 13:
        return 2; // Vondra
    case 14:
        return 1; // Tisko
    default:
        return 0; // Amrel
    }
}

Node* DialogScene::container(int code) const {
    if (isSatelliteCode(code))
        code = heroineCode(code);
    if (code == kProfessor)
        return professor_.get();
    auto it = cast_.find(code);
    return it == cast_.end() ? nullptr : it->second.container.get();
}

// The holder carries place and visibility, while the frame loop and the fades run on the sprite
// inside it. A character whose first picture is missing gets no cast_ entry, so each lookup in
// cast_ must allow for that.
void DialogScene::addCharacter(int code, const char* firstFrame, const char* format, int frames,
                               const Vec2& at) {
    auto sprite = ui::picture(firstFrame);
    if (!sprite)
        return;
    if (auto loop = ui::frameLoop(format, frames))
        sprite->runAction(loop);
    auto holder = Layer::create();
    holder->setContentSize(sprite->getContentSize());
    holder->setPosition(at);
    holder->setVisible(false);
    holder->addChild(sprite.get());
    characters_->addChild(holder.get());
    cast_[code] = Character{holder, sprite};
}

void DialogScene::buildCharacters() {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;
    characters_ = Layer::create();
    addChild(characters_.get());

    addCharacter(0, "Amrel_Frame0001.png", "Amrel_Frame%04d.png", 5, Vec2(w / 4, h / 2));
    addCharacter(1, "Tisko_Frame0001.png", "Tisko_Frame%04d.png", 5, Vec2(w / 4, h / 2));
    addCharacter(2, "Vondra_Frame0001.png", "Vondra_Frame%04d.png", 5, Vec2(w / 4, h / 2));
    addCharacter(4, "Brambo_0001.png", "Brambo_%04d.png", 12, Vec2(w / 3, h / 4));
    addCharacter(6, "GrelkDisco_0001.png", "GrelkDisco_%04d.png", 24, Vec2(w / 3, h / 2));

    professor_ = ui::picture("Doc.png");
    if (professor_) {
        Size size = professor_->getContentSize();
        // Anchored at its lower left corner, the professor's picture waits just outside the
        // window's lower left corner; enter slides it to (0, 0) and leave sends it back here.
        professor_->setAnchorPoint(Vec2(0, 0));
        professor_->setPosition(-size.width, -size.height);
        professor_->setVisible(false);
        characters_->addChild(professor_.get());
    }

    if (auto satellite = ui::picture("Satellite.png")) {
        auto holder = Layer::create();
        holder->setContentSize(satellite->getContentSize());
        holder->setPosition(w / 3, h / 4);
        holder->setVisible(false);
        holder->addChild(satellite.get());
        characters_->addChild(holder.get());
        satellite_ = Character{holder, satellite};
    }
}

// The order of the addChild calls is the drawing order, background first. continueDialog comes
// last because it needs the cast, the balloon, the label and after_.
void DialogScene::loadScene(int world, int level, bool after) {
    world_ = world;
    level_ = level;
    after_ = after;
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    if (auto background = ui::picture(backgroundForWorld(world))) {
        ui::fillWindow(background.get());
        addChild(background.get());
    }
    if (auto filter = ui::picture("Filtro.png")) {
        ui::fillWindow(filter.get());
        addChild(filter.get());
    }

    // This number differs from the speaker codes: here 2 is Vondra and 3 is Tisko, while in cast_
    // Tisko is 1 and Vondra is 2.
    int heroine = Utils::sharedUtils()->heroine;
    const char* cheer = heroine == 2   ? LocalizedString("t1080", "Smash 'em, Vondra!")
                        : heroine == 3 ? LocalizedString("t1079", "Go Tisko!")
                                       : LocalizedString("t1078", "Your turn Amrel!");
    auto cheerLabel =
        ui::localizedLabel(cheer, ui::kInterfaceFont, 48, Size(w - 80, kCheerBoxHeight));
    cheerLabel->enableOutline(Color4B(0, 0, 0, 255), 2);
    cheerLabel->setPosition(w / 2, h - 65);
    cheerLabel->setOpacity(0);
    if (after)
        cheerLabel->setVisible(false);
    else
        cheerLabel->runAction(Sequence::create(DelayTime::create(1.0f), FadeIn::create(0.4f)));
    addChild(cheerLabel.get());

    if (auto arrow = ui::hintArrow())
        addChild(arrow.get());

    buildCharacters();

    balloonPicture_ = ui::picture("Balloon.png");
    Size balloonSize = balloonPicture_ ? balloonPicture_->getContentSize() : Size();
    balloon_ = Layer::create();
    balloon_->setContentSize(balloonSize);
    balloon_->setPosition(w - balloonSize.width / 2 - 20, h / 2);
    addChild(balloon_.get());
    label_ = ui::localizedLabel(LocalizedString("t0000", ""), ui::kBalloonFont, 28, Size(410, 270));
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(133, 20);
    label_->setOpacity(0);
    if (balloonPicture_) {
        // The picture sits on the balloon's origin; its words lie on the picture.
        balloonPicture_->setOpacity(0);
        balloon_->addChild(balloonPicture_.get());
        balloonPicture_->addChild(label_.get());
    } else {
        balloon_->addChild(label_.get());
    }

    Utils* utils = Utils::sharedUtils();
    if (after)
        utils->playMenuMusic();
    else
        utils->playWorldMusic(world);

    continueDialog(firstLine(level, after));
}

// Does nothing for the narrator, who has no portrait, nor for the initial speaker_ of -1, so the
// first line needs no special case.
void DialogScene::leave(int code) {
    if (isPortraitCode(code)) {
        auto it = cast_.find(code);
        if (it != cast_.end())
            it->second.sprite->runAction(FadeOut::create(kFade));
    } else if (code == kProfessor) {
        if (professor_) {
            Size size = professor_->getContentSize();
            professor_->runAction(Spawn::create(
                FadeOut::create(kFade), MoveTo::create(kFade, Vec2(-size.width, -size.height))));
        }
    } else if (isSatelliteCode(code)) {
        auto it = cast_.find(heroineCode(code));
        if (it != cast_.end())
            it->second.sprite->runAction(FadeOut::create(kFade));
        if (satellite_.sprite)
            satellite_.sprite->runAction(FadeOut::create(kFade));
    }
}

// Runs for each line shown, even when the speaker stays, so the portrait then fades in anew. The
// spot is the balloon's left edge and vertical centre; continueDialog adds half the balloon's
// width to get its position.
Vec2 DialogScene::enter(int code) {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;
    Size balloonSize = balloon_->getContentSize();
    auto fadeInCharacter = [](const Character& c) {
        c.container->setVisible(true);
        c.sprite->setOpacity(0);
        c.sprite->runAction(FadeIn::create(kFade));
    };
    Vec2 spot(w / 2, h / 2);
    if (isPortraitCode(code)) {
        auto it = cast_.find(code);
        if (it != cast_.end()) {
            fadeInCharacter(it->second);
            Node* holder = it->second.container.get();
            spot.x = holder->getPositionX() + holder->getContentSize().width / 2;
        }
        if (code == 4)
            spot.y = h / 4;
    } else if (code == kProfessor) {
        if (professor_) {
            professor_->setVisible(true);
            professor_->runAction(
                Spawn::create(FadeIn::create(kFade), MoveTo::create(kFade, Vec2(0, 0))));
        }
        spot = Vec2(w / 4, h / 4);
    } else if (isSatelliteCode(code)) {
        auto it = cast_.find(heroineCode(code));
        if (it != cast_.end()) {
            fadeInCharacter(it->second);
            Node* holder = it->second.container.get();
            spot.x = holder->getPositionX() + holder->getContentSize().width / 2;
        }
        if (satellite_.sprite)
            fadeInCharacter(satellite_);
    } else if (code == kNarrator) {
        // Before a level the cheer holds the top edge; the narrator's words go just below it.
        float top = after_ ? h : h - kCheerBoxHeight;
        // On a window 640 high with a balloon 300 high, the centre lies at 640 - 130 - 150 = 360
        // before a level and at 490 after one.
        spot = Vec2(20, top - balloonSize.height / 2);
    }
    return spot;
}

void DialogScene::continueDialog(int line) {
    // A tap does not cancel the running timer, so this test drops the late call: after a tap from
    // 2101 to 2102, the timer of 2101 still asks for 2102, which is no longer beyond lastLine_.
    if (finished_ || line <= lastLine_)
        return;
    lastLine_ = line;
    char key[16];
    std::snprintf(key, sizeof key, "t%04d", line);
    std::string text = LocalizedString(key, "");

    if (text.empty() || text[0] != '<') {
        finished_ = true;
        // A conversation without a first line ends while its scene is still being built; the
        // move waits until the scene is the one on stage, or it would replace the screen below.
        if (isRunning())
            finish();
        else
            endWaiting_ = true;
        return;
    }

    int code = parseSpeaker(text, pending_);
    if (code != speaker_)
        leave(speaker_);
    Vec2 spot = enter(code);

    Size balloonSize = balloon_->getContentSize();
    // On a narrow window a low balloon would reach the hint arrow; it rises just above it.
    spot.y += ui::riseClearOfHintArrow(
        Rect(spot.x, spot.y - balloonSize.height / 2, balloonSize.width, balloonSize.height));
    // The three sequences below each last 0.7 s and must keep in step: faded out by 0.2, the
    // balloon moved between 0.3 and 0.4 while invisible, fading in from 0.5. Stopping the earlier
    // actions keeps a quick second tap from leaving two sequences at work on one node.
    balloon_->stopAllActions();
    balloon_->runAction(
        Sequence::create(FadeOut::create(0.2f), DelayTime::create(0.1f),
                         MoveTo::create(0.1f, Vec2(spot.x + balloonSize.width / 2, spot.y)),
                         DelayTime::create(0.1f), FadeIn::create(0.2f)));
    if (balloonPicture_) {
        balloonPicture_->stopAllActions();
        balloonPicture_->runAction(
            Sequence::create(FadeOut::create(0.2f), DelayTime::create(0.3f), FadeIn::create(0.2f)));
    }
    label_->stopAllActions();
    // The words change once the label has faded out. If a tap stops the sequence before that, its
    // changeText is lost, but pending_ already holds the newer line.
    label_->runAction(Sequence::create(FadeOut::create(0.2f),
                                       CallFunc::create([this] { changeText(); }),
                                       DelayTime::create(0.3f), FadeIn::create(0.2f)));

    int next = line + 1;
    scheduleOnce([this, next](float) { continueDialog(next); }, kLineSeconds,
                 "line" + std::to_string(line));
    // Set last, because leave above needs the previous speaker.
    speaker_ = code;
}

void DialogScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (!endWaiting_)
        return;
    // Cleared before finish, so a later entry on stage cannot navigate a second time.
    endWaiting_ = false;
    finish();
}

void DialogScene::finish() {
    if (after_)
        navigation().levelDialogAfterFinished();
    else
        navigation().startRun();
}

void DialogScene::changeText() {
    label_->setString(pending_);
}
