/*
 * Collects the state of the scene stack, menu focus, save, host activity, audio and current run
 * into one JSON object, and can write it to a file as text. buildStateDump fills the sections from
 * the engine's shared instances and the activity it is given; what is absent shows as null or as
 * an empty list or object. writeStateDump wraps it with the output path check and the error
 * logging.
 */
#include "host/desktop/StateDump.h"

#include "common/MenuFocus.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"
#include "host/desktop/DesktopActivity.h"
#include "host/desktop/OutputFile.h"
#include "run/DebugProbe.h"

#include <algorithm>
#include <variant>

using engine::JsonValue;

namespace {

// A scene goes by the description of its first child, or by its own while it has no children.
std::string mainLayerName(engine::Scene* scene) {
    const auto& children = scene->getChildren();
    return children.empty() ? scene->getDescription() : children.front()->getDescription();
}

// Visible labels in drawing order: children sorted by z (stable, so arrival order holds).
void collectLabels(engine::Node* node, JsonValue& out) {
    // Returning here drops the whole subtree, so a visible label under a hidden parent is not
    // listed.
    if (!node->isVisible())
        return;
    // Sorting this list of plain pointers leaves the scene's own child order alone; the nodes stay
    // owned by their parent.
    std::vector<engine::Node*> children;
    for (auto& c : node->getChildren())
        children.push_back(c.get());
    std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    // Children below zero come before the node's own text, the others after it. With children at z
    // 2, -1 and 0 the order is -1, the node, 0, 2. When every child is negative this is end(), and
    // the second loop does nothing.
    auto firstFront = std::find_if(children.begin(), children.end(),
                                   [](engine::Node* c) { return c->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != firstFront; ++it)
        collectLabels(*it, out);
    if (auto* label = dynamic_cast<engine::Label*>(node))
        out.push(label->getString());
    for (auto it = firstFront; it != children.end(); ++it)
        collectLabels(*it, out);
}

// Gives null when the probe reports no run, so a reader can tell "no run" from a run whose
// counters are all zero.
JsonValue runObject() {
    auto run = debug_probe::run();
    if (!run)
        return JsonValue();
    JsonValue r = JsonValue::object();
    // A distance below zero is reported as 0: -3.5 becomes 0, 12.5 stays 12.5.
    r["distance"] = double(std::max(0.f, run->distance));
    r["gems"] = run->gems;
    r["dead"] = run->dead;
    r["speed"] = run->speed;
    r["y"] = double(run->y);
    r["velocity"] = double(run->velocity);
    r["flyBlobs"] = run->flyBlobs;
    r["downBlobs"] = run->downBlobs;
    r["enemiesPassed"] = run->enemiesPassed;
    r["bonusesCollected"] = run->bonusesCollected;
    r["paused"] = run->paused;
    r["frozen"] = run->frozen;
    r["revived"] = run->revived;
    r["ended"] = run->ended;
    JsonValue blocks = JsonValue::array();
    for (int b : run->blocks)
        blocks.push(b);
    r["blocks"] = blocks;
    // One object per death, in the order the run holds them.
    JsonValue deaths = JsonValue::array();
    for (const auto& d : run->deaths) {
        JsonValue death = JsonValue::object();
        death["kind"] = d.kind;
        death["picture"] = d.picture;
        death["block"] = d.block;
        deaths.push(death);
    }
    r["deaths"] = deaths;
    return r;
}

} // namespace

JsonValue buildStateDump(uint64_t frame, const DesktopActivity& activity) {
    auto& director = engine::Director::getInstance();
    JsonValue dump = JsonValue::object();
    dump["frame"] = int64_t(frame);
    JsonValue visible = JsonValue::object();
    visible["width"] = double(director.getVisibleSize().width);
    visible["height"] = double(director.getVisibleSize().height);
    dump["visible"] = visible;

    JsonValue scenes = JsonValue::array();
    // The last scene of this stack is the one whose labels are collected further down, while the
    // names of all of them are listed.
    auto stack = director.getSceneStack();
    for (auto* scene : stack)
        scenes.push(mainLayerName(scene));
    dump["scenes"] = scenes;

    // The box the focus mark rings, in design points; null while no mark shows.
    JsonValue focus;
    if (auto box = menu_focus::markedBox()) {
        focus = JsonValue::object();
        focus["x"] = double(box->origin.x);
        focus["y"] = double(box->origin.y);
        focus["width"] = double(box->size.width);
        focus["height"] = double(box->size.height);
    }
    dump["focus"] = focus;

    JsonValue saved = JsonValue::object();
    for (auto& entry : engine::UserDefault::getInstance().allEntries()) {
        const std::string& key =
            entry.first; // named outside: the browser build's compiler cannot capture a binding
        // The lambda is instantiated once per type the entry can hold, and if constexpr keeps only
        // the matching branch, so the string conversion is never compiled for a number.
        std::visit(
            [&](auto&& v) {
                using T = std::decay_t<decltype(v)>;
                // Exact type tests keep a saved true as a boolean instead of turning it into 1;
                // whatever is neither bool nor int32_t is stored as a string.
                if constexpr (std::is_same_v<T, bool>)
                    saved[key] = v;
                else if constexpr (std::is_same_v<T, int32_t>)
                    saved[key] = int(v);
                else
                    saved[key] = std::string(v);
            },
            entry.second);
    }
    dump["saved"] = saved;
    // Written but not committed: lost if the process died now.
    JsonValue unsaved = JsonValue::array();
    // Only the keys are listed here; "saved" is where to look up their values.
    for (auto& key : engine::UserDefault::getInstance().unsavedKeys())
        unsaved.push(key);
    dump["unsaved"] = unsaved;

    JsonValue analytics = JsonValue::array();
    for (auto& event : activity.analytics()) {
        JsonValue e = JsonValue::object();
        e["name"] = event.name;
        JsonValue params = JsonValue::object();
        for (auto& [k, v] : event.params)
            params[k] = v;
        e["params"] = params;
        analytics.push(e);
    }
    dump["analytics"] = analytics;

    JsonValue host = JsonValue::array();
    for (auto& call : activity.calls()) {
        JsonValue c = JsonValue::object();
        c["call"] = call.call;
        // "arg" is left out when the call had none, so a call with argument 0 stays distinct from
        // a call without one.
        if (call.hasArg)
            c["arg"] = call.arg;
        host.push(c);
    }
    dump["host"] = host;

    auto& audio = engine::AudioEngine::getInstance();
    dump["music"] = audio.currentMusic();
    JsonValue sounds = JsonValue::object();
    for (auto& [file, count] : audio.effectPlayCounts())
        sounds[file] = count;
    dump["sounds"] = sounds;

    JsonValue labels = JsonValue::array();
    // back() on an empty stack would be undefined, so without a scene the list stays empty.
    if (!stack.empty())
        collectLabels(stack.back(), labels);
    dump["labels"] = labels;
    dump["run"] = runObject();
    return dump;
}

bool writeStateDump(const std::string& path, uint64_t frame, const DesktopActivity& activity) {
    // An empty string means the path is accepted; otherwise it holds the reason, which goes into
    // the log. Checking first means that a refused path builds no dump.
    if (std::string refused = refusedOutputPath(path); !refused.empty()) {
        engine::logError("harness", "cannot write the state dump to " + path + ": " + refused);
        return false;
    }
    std::string text = buildStateDump(frame, activity).dump(2) + "\n";
    // The whole text is ready in memory before the file is written, and a failed write is logged
    // and returned as false, just like a refused path.
    if (engine::FileUtils::writeFileAtomically(path, text.data(), text.size()))
        return true;
    engine::logError("harness", "cannot write the state dump to " + path);
    return false;
}
