#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of a screen. Its content size is the visible size; it is positioned by its origin.
class Scene : public Node {
  public:
    [[nodiscard]] static RefPtr<Scene> create();
    Scene();
    std::string getDescription() const override { return "Scene"; }
};

} // namespace engine
