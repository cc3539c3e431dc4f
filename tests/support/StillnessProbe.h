#pragma once
// Watches every node under a screen while it plays on: which ones turn and which ones move.
// Reduced motion must leave the decoration's turning and sweeping out.
#include "engine/scene/Node.h"

#include <functional>
#include <map>
#include <set>

struct Stillness {
    std::set<const engine::Node*> turned, moved;
};

inline void eachNode(const engine::Node* node,
                     const std::function<void(const engine::Node*)>& visit) {
    visit(node);
    for (auto& child : node->getChildren())
        eachNode(child.get(), visit);
}

// Looks at the nodes under `root`, then `looks` times runs `step` and looks again.
inline Stillness watch(const engine::Node* root, int looks, const std::function<void()>& step) {
    struct Pose {
        float rotation;
        engine::Vec2 position;
    };
    std::map<const engine::Node*, Pose> first;
    Stillness seen;
    auto look = [&] {
        eachNode(root, [&](const engine::Node* node) {
            Pose now{node->getRotation(), node->getPosition()};
            auto [it, fresh] = first.emplace(node, now);
            if (fresh)
                return;
            if (now.rotation != it->second.rotation)
                seen.turned.insert(node);
            if (now.position.x != it->second.position.x || now.position.y != it->second.position.y)
                seen.moved.insert(node);
        });
    };
    look();
    for (int i = 0; i < looks; ++i) {
        step();
        look();
    }
    return seen;
}
