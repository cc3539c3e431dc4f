#include "app/SceneFlow.h"

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "platform/AdsHandler.h"
#include "ui/MenuScene.h"

using namespace engine;

namespace SceneFlow {

void logoFinished() {
    RefPtr<Scene> menu = MenuScene::scene();
    Director::getInstance().replaceScene(menu.get());
    AdsHandler::getShared()->cacheInterstitial();
    auto* layer = dynamic_cast<AdsListener*>(menu->getChildByTag(kMenuLayerTag));
    AdsHandler::getShared()->cacheRewardedVideo(layer);
}

void pushWithSlide(Scene* scene) {
    Director::getInstance().pushScene(TransitionSlideInR::create(kSlideSeconds, scene).get());
}

void replace(Scene* scene) { Director::getInstance().replaceScene(scene); }

void pop() { Director::getInstance().popScene(); }

} // namespace SceneFlow
