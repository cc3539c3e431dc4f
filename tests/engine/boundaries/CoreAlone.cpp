// Linked with the whole of engine_core and nothing else: it builds only while the core needs
// nothing from engine_io, engine_backend or a third-party library. Run, it steps and draws a
// scene with a label, which the core alone lays out empty (no text rasterizer is installed).
#include "engine/director/Director.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <cstdio>

int main() {
    using namespace engine;
    auto scene = Scene::create();
    auto label = Label::createWithTTF("words", "fonts/any.ttf", 20);
    scene->addChild(label.get());
    Director& director = Director::getInstance();
    director.runWithScene(scene.get());
    director.stepFrame();
    NullRenderDevice device;
    Renderer renderer(device);
    director.drawScene(renderer);
    const bool empty = label->getContentSize() == Size(0, 0);
    Director::destroyInstance();
    if (!empty) {
        std::fprintf(stderr, "the core alone set a text it has no rasterizer for\n");
        return 1;
    }
    return 0;
}
