/*
 * Pairs each output file name with a function that produces its finished bytes. Building the table
 * synthesises nothing: an entry holds only a function pointer inside a closure, and synthesis and
 * encoding run anew on every call of `make`. Effects are encoded as mono Vorbis, tunes as stereo
 * looping MP3.
 */
#include "catalog.hpp"

#include "effects.hpp"
#include "songs.hpp"

namespace skyvane::audiogen {

namespace {

constexpr float kVorbisQuality = 0.4f;
constexpr int kMp3Kbps = 128;

// The name is stored as a view, so its text must outlive the table, as string literals do. `make`
// is captured by value because the parameter is gone once this returns.
AudioAsset sound(std::string_view name, Mono (*make)()) {
    return {name, [make] { return encodeVorbis(make(), kVorbisQuality); }};
}

AudioAsset music(std::string_view name, Song (*compose)()) {
    return {name, [compose] {
                const Stereo s = renderSong(compose());
                return encodeMp3Loop(s.left, s.right, kMp3Kbps);
            }};
}

} // namespace

const std::vector<AudioAsset>& catalog() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<AudioAsset> assets{
        sound("NFF-ugly-alarm.ogg", makeAlarm),
        sound("warning_cue_high.ogg", makeWarningCueHigh),
        sound("warning_cue_low.ogg", makeWarningCueLow),
        sound("NFF-laser.ogg", makeLaserShot),
        sound("laugh.ogg", makeVillainLaugh),
        sound("bones_bounce_1.ogg", makeBonesBounce),
        sound("fall_bounce_1.ogg", makeFallBounce),
        sound("fruit_splat_4.ogg", makeFruitSplat),
        sound("gem_pickup.ogg", makeGemPickup),
        sound("laser_fire_lp.ogg", makeLaserBeamLoop),
        sound("missile_launch.ogg", makeMissileLaunch),
        sound("player_bones.ogg", makeElectrocution),
        sound("player_hurt_1.ogg", makeHurtCry),
        sound("rocket_explode_1.ogg", makeExplosion),
        sound("flap.ogg", makeFlap),
        music("city-POL-hello-sunshine-short.mp3", songHelloSunshine),
        music("jungle-POL-jungle-act-short.mp3", songJungleAct),
        music("suburbs-POL-candy-valley-short.mp3", songCandyValley),
        music("menu-POL-divide-by-zero-short.mp3", songDivideByZero),
        music("metal-POL-cosmos-short.mp3", songCosmos),
        music("mars-POL-wasted-love-short.mp3", songWastedLove),
        music("win-POL-new-way-short.mp3", songNewWay),
        music("lost-POL-foggy-woods-short.mp3", songFoggyWoods),
    };
    return assets;
}

} // namespace skyvane::audiogen
