#pragma once
// The help pages: three tutorial pictures with a line each, then the seven bonus cards flying
// in one by one and piling up. A tap or five seconds move on a page; the back button, or the
// end of page ten, closes the screen.
#include "common/BackKey.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <array>

class HelpScene : public engine::Layer, public BackKeyHandler {
  public:
    static constexpr int kPageCount = 10;
    static constexpr float kPageSeconds = 5.0f;

    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<HelpScene> create();

    std::string getDescription() const override { return "HelpScene"; }

    void backToMenu();
    bool handleBackKey() override { return back_key::pressButton(back_.get()); }
    // Shows `page` when it lies beyond the current page; otherwise does nothing.
    void continueHelp(int page);
    int currentPage() const { return page_; }

  protected:
    HelpScene();

  private:
    void close();
    static void removeNode(engine::Node* node);

    engine::RefPtr<engine::MenuItem> back_;
    int page_ = 0;
    bool closed_ = false;
    // Index 0 is page 1. Pictures or texts that could not be made stay empty.
    std::array<engine::RefPtr<engine::Sprite>, kPageCount> pictures_;
    std::array<engine::RefPtr<engine::Label>, kPageCount> texts_;
    std::array<engine::Vec2, kPageCount> places_;
};
