#pragma once
// The conversation before a level and the one after a won level. Each line is a localized
// text that begins with a speaker tag ("<3>..."): the speaker's portrait fades in and the
// speech balloon moves next to it. A tap, or 5 s without one, moves on; the first text
// without a tag ends the conversation.
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <map>
#include <string>
#include <vector>

class DialogScene : public engine::Layer {
  public:
    static constexpr int kNarrator = 16;

    [[nodiscard]] static engine::RefPtr<engine::Scene> scene(int world, int level, bool after);
    std::string getDescription() const override { return "DialogScene"; }

    void onEnterTransitionDidFinish() override;
    void loadScene(int world, int level, bool after);
    void continueDialog(int line);
    void changeText();

    // The first line of a conversation.
    static int firstLine(int level, bool after);
    // The speaker code of a line and the words to show; a malformed tag gives the narrator
    // and leaves `words` as it was.
    static int parseSpeaker(const std::string& text, std::string& words);
    // Adds the whole-number rewards to "saved_coins" and flushes; returns the sum.
    static int payAchievementRewards(const std::vector<std::string>& values);

    int lastLine() const { return lastLine_; }
    int speaker() const { return speaker_; }
    const std::string& pendingText() const { return pending_; }
    engine::Node* balloon() const { return balloon_.get(); }
    engine::Label* text() const { return label_.get(); }
    // The container of a character code (13-15: the heroine's), or nullptr.
    engine::Node* container(int code) const;

  private:
    DialogScene();
    struct Character {
        engine::RefPtr<engine::Node> container;
        engine::RefPtr<engine::Sprite> sprite;
    };
    void buildCharacters();
    void addCharacter(int code, const char* firstFrame, const char* format, int frames,
                      const engine::Vec2& at);
    void leave(int code);
    // Shows the new speaker and returns the balloon's spot.
    engine::Vec2 enter(int code);
    static int heroineCode(int satelliteCode);

    int world_ = 1;
    int level_ = 0;
    bool after_ = false;
    int lastLine_ = 0;
    int speaker_ = -1;
    bool finished_ = false;
    bool endWaiting_ = false; // ended before the scene was on stage
    void finish();
    std::string pending_;
    engine::RefPtr<engine::Layer> characters_;
    std::map<int, Character> cast_;
    engine::RefPtr<engine::Sprite> professor_;
    Character satellite_;
    engine::RefPtr<engine::Layer> balloon_;
    engine::RefPtr<engine::Sprite> balloonPicture_;
    engine::RefPtr<engine::Label> label_;
};
