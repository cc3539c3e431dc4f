#include "common/MenuFocus.h"

#include "common/BackKey.h"
#include "common/FocusOrder.h"
#include "common/TopmostFirst.h"
#include "engine/director/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace engine;

namespace menu_focus {

namespace {

constexpr const char* kMarkName = "menu-focus-mark";
// Over every screen and dialog, under the host's ad overlays.
constexpr int kMarkZ = 1 << 19;
// Drawn as the game draws its buttons: a gold band between two bands of its dark ink, under a
// soft gold glow, all clear of the button itself. Apart from the button, with dark on both
// sides of the gold, the ring reads as a mark on a gold button as well as on any other, never
// as a thicker rim of the button's own.
constexpr Color4F kGlowColour(1.0f, 0.86f, 0.3f, 0.45f);
constexpr Color4F kInkColour(0.16f, 0.11f, 0.25f, 0.95f);
constexpr Color4F kRimColour(1.0f, 0.84f, 0.2f, 1.0f);
struct Stroke {
    float outset; // how far out of the button's box the stroke's middle runs
    float width;
    Color4F colour;
};
// The gap between the button and the ring's inner edge.
// The whole ring reaches no further out than the rim and glow of a plain outline would, so it
// keeps off words set close below a button.
constexpr float kMarkGap = 3;
constexpr float kInkWidth = 9, kRimWidth = 4, kGlowWidth = 3;
constexpr float kBandOutset = kMarkGap + kInkWidth / 2;
constexpr std::array kStrokes{
    Stroke{kBandOutset + kInkWidth / 2 + kGlowWidth / 2, kGlowWidth, kGlowColour},
    Stroke{kBandOutset, kInkWidth, kInkColour}, Stroke{kBandOutset, kRimWidth, kRimColour}};
constexpr int kCornerSegments = 8;
// A button at least this many times as wide as high is a pill and gets round ends; any other
// (a card, a box, a round or corner button) gets a ring with rounded corners of this radius.
constexpr float kPillAspect = 1.8f;
constexpr float kCardCorner = 24;
// A button this much of the window wide and high is a backdrop (an alert's dimmed veil).
constexpr float kBackdropShare = 0.95f;

struct State {
    bool shown = false;
    bool drawn = false; // the mark rings a button on screen now
    // The one mark node there is, held so that taking it off never looks over the kept scenes.
    RefPtr<DrawNode> mark;
    // Compared only, never followed: a focused button is found again among the live ones.
    const MenuItem* item = nullptr;
    const Node* scope = nullptr;
    const Scene* scene = nullptr;
};
State state;

// Menus and veils are scaled and moved, never turned: two opposite corners settle the box.
Rect worldBox(const MenuItem* item) {
    Rect box = item->rect();
    Node* parent = item->getParent();
    if (!parent)
        return box;
    Vec2 a = parent->convertToWorldSpace(box.origin);
    Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

Rect worldBox(const Node* node) {
    Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
    Vec2 b = node->convertToWorldSpace(
        Vec2(node->getContentSize().width, node->getContentSize().height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

struct Reach {
    Scene* scene = nullptr;
    Node* scope = nullptr;
    std::vector<MenuItem*> items; // reading order
    std::vector<Rect> boxes;      // theirs, in the same order
};

Reach look() {
    Reach reach;
    auto& director = Director::getInstance();
    reach.scene = director.getRunningScene();
    if (!reach.scene || director.isTransitionRunning())
        return reach;
    topmost_first::walk(reach.scene, [&](Node* node) {
        if (!dynamic_cast<FocusScope*>(node))
            return false;
        reach.scope = node;
        return true;
    });
    if (!reach.scope)
        reach.scope = reach.scene;
    if (auto* scope = dynamic_cast<FocusScope*>(reach.scope); scope && scope->keysFly())
        return reach;
    const Size visible = director.getVisibleSize();
    const Rect screen(0, 0, visible.width, visible.height);
    std::vector<MenuItem*> found;
    std::vector<Rect> boxes;
    auto coversWindow = [&](const Rect& box) {
        return box.size.width >= kBackdropShare * visible.width &&
               box.size.height >= kBackdropShare * visible.height;
    };
    topmost_first::walk(reach.scope, [&](Node* node) {
        // A veil over the window (the menu's loading colour) hides the buttons beneath it.
        if (auto* veil = dynamic_cast<LayerColor*>(node);
            veil && veil->getDisplayedOpacity() > 0 && coversWindow(worldBox(veil)))
            return true;
        auto* item = dynamic_cast<MenuItem*>(node);
        auto* menu = item ? dynamic_cast<Menu*>(item->getParent()) : nullptr;
        if (!menu || !menu->isEnabled() || !item->isEnabled())
            return false;
        Rect box = worldBox(item);
        if (coversWindow(box))
            return true; // what lies beneath a backdrop is out of reach
        if (box.size.width > 0 && box.size.height > 0 && box.intersectsRect(screen)) {
            found.push_back(item);
            boxes.push_back(box);
        }
        return false;
    });
    for (size_t i : focus_order::readingOrder(boxes)) {
        reach.items.push_back(found[i]);
        reach.boxes.push_back(boxes[i]);
    }
    return reach;
}

size_t indexOf(const Reach& reach, const MenuItem* item) {
    return size_t(std::find(reach.items.begin(), reach.items.end(), item) - reach.items.begin());
}

// The reach with the focus settled: kept on its button while that is still reachable on the
// same screen and dialog, otherwise on the main action.
Reach settle() {
    Reach reach = look();
    bool sameTop = reach.scene == state.scene && reach.scope == state.scope;
    if (!sameTop || indexOf(reach, state.item) == reach.items.size()) {
        const MenuItem* main = nullptr;
        if (auto* scope = dynamic_cast<FocusScope*>(reach.scope))
            main = scope->mainAction();
        state.item = indexOf(reach, main) < reach.items.size() ? main
                     : reach.items.empty()                     ? nullptr
                                                               : reach.items.front();
    }
    state.scene = reach.scene;
    state.scope = reach.scope;
    return reach;
}

// Takes the mark off any scene but `keep`: a screen pushed or popped leaves it behind.
void removeMarks(const Scene* keep) {
    if (state.mark && (!keep || state.mark->getParent() != keep)) {
        state.mark->removeFromParent();
        state.mark = nullptr;
    }
}

void drawMark(Scene* scene, const Rect& box) {
    if (!state.mark) {
        state.mark = DrawNode::create();
        state.mark->setName(kMarkName);
        scene->addChild(state.mark.get(), kMarkZ);
    }
    DrawNode* mark = state.mark.get();
    mark->clear();
    // Each stroke runs round the box at its own distance, its corners about the same centres.
    // A button in a corner keeps its whole ring on the screen.
    const Size visible = Director::getInstance().getVisibleSize();
    const bool pill = box.size.width >= kPillAspect * box.size.height;
    const float corner = std::min(
        {pill ? box.size.height / 2 : kCardCorner, box.size.width / 2, box.size.height / 2});
    for (const Stroke& stroke : kStrokes) {
        const float edge = stroke.width / 2;
        const float x0 = std::max(edge, box.getMinX() - stroke.outset);
        const float x1 = std::min(visible.width - edge, box.getMaxX() + stroke.outset);
        const float y0 = std::max(edge, box.getMinY() - stroke.outset);
        const float y1 = std::min(visible.height - edge, box.getMaxY() + stroke.outset);
        const float w = std::max(0.f, x1 - x0), h = std::max(0.f, y1 - y0);
        const float radius = std::min({corner + stroke.outset, w / 2, h / 2});
        const Vec2 centre((x0 + x1) / 2, (y0 + y1) / 2);
        const float dx = w / 2 - radius, dy = h / 2 - radius;
        const std::array<Vec2, 4> corners{Vec2(dx, dy), Vec2(-dx, dy), Vec2(-dx, -dy),
                                          Vec2(dx, -dy)};
        std::vector<Vec2> outline;
        for (size_t c = 0; c < corners.size(); ++c)
            for (int i = 0; i <= kCornerSegments; ++i) {
                float angle = float(M_PI) / 2 * (float(c) + float(i) / kCornerSegments);
                outline.push_back(centre + corners[c] +
                                  Vec2(radius * std::cos(angle), radius * std::sin(angle)));
            }
        for (size_t i = 0; i < outline.size(); ++i)
            mark->drawSegment(outline[i], outline[(i + 1) % outline.size()], stroke.width / 2,
                              stroke.colour);
    }
}

} // namespace

std::vector<MenuItem*> reachable() {
    return settle().items;
}

bool move(Step step) {
    Reach reach = settle();
    if (reach.items.empty())
        return false;
    if (!state.drawn) {
        state.shown = true; // the first key shows where focus is, once there is a button
        refresh();
        return true;
    }
    size_t at = indexOf(reach, state.item), count = reach.items.size();
    switch (step) {
    case Step::Next:
        at = (at + 1) % count;
        break;
    case Step::Previous:
        at = (at + count - 1) % count;
        break;
    default: {
        auto direction = step == Step::Up     ? focus_order::Direction::Up
                         : step == Step::Down ? focus_order::Direction::Down
                         : step == Step::Left ? focus_order::Direction::Left
                                              : focus_order::Direction::Right;
        at = focus_order::nearest(reach.boxes, at, direction).value_or(at);
    }
    }
    state.item = reach.items[at];
    refresh();
    return true;
}

bool press() {
    Reach reach = settle();
    size_t at = indexOf(reach, state.item);
    if (at == reach.items.size())
        return false;
    state.shown = true;
    refresh();
    back_key::pressButton(reach.items[at]);
    return true;
}

void hide() {
    state.shown = false;
    refresh();
}

void refresh() {
    state.drawn = false;
    if (!state.shown) {
        removeMarks(nullptr);
        return;
    }
    Reach reach = settle();
    size_t at = indexOf(reach, state.item);
    bool marked = at < reach.items.size();
    removeMarks(marked ? reach.scene : nullptr);
    if (marked)
        drawMark(reach.scene, reach.boxes[at]);
    state.drawn = marked;
}

std::optional<Rect> markedBox() {
    if (!state.shown)
        return std::nullopt;
    Reach reach = settle();
    size_t at = indexOf(reach, state.item);
    if (at == reach.items.size())
        return std::nullopt;
    return reach.boxes[at];
}

const MenuItem* markedItem() {
    return state.drawn ? state.item : nullptr;
}

void reset() {
    removeMarks(nullptr);
    state = State{};
}

} // namespace menu_focus
