#pragma once
// How a level begins, whichever way it is entered: from the level map (through its opening
// conversation), from `--level N`, or from a test or benchmark that flies a run.
class MainScene;

namespace level_start {

// What every way into a level does first: the level's row becomes Utils' level record with
// `gemMultiplier` (2 after a watched video offer), its world's pictures are loaded and the
// analytics hear that the level started.
void prepare(int level, int gemMultiplier);

// The run of `level` as the first scene, as if chosen on the map without the video offer,
// with what the menus and its opening conversation would have set up: the menu pictures and
// the world's music. The run's layer; nullptr if the scene held none.
MainScene* runNow(int level);

} // namespace level_start
