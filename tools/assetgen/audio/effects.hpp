// The game's sound effects, each synthesised from scratch as mono samples at kRate.
#pragma once

#include "dsp.hpp"

namespace skyvane::audiogen {

// Weapons and hazards.
Mono makeAlarm();         // missile warning: two harsh tones alternating
Mono makeWarningCueHigh(); // a warning appearing in the upper half: two soft notes rising
Mono makeWarningCueLow();  // a warning appearing in the lower half: two soft notes falling
Mono makeLaserShot();     // heroine's shot: a falling "pew"
Mono makeLaserBeamLoop(); // a barrier's beam: seamless humming loop
Mono makeMissileLaunch(); // ignition roar rising as the missile speeds up
Mono makeExplosion();     // missile hit: boom with crackle and a long tail
Mono makeElectrocution(); // heroine touched by a beam: buzzing zap

// Bodies and objects.
Mono makeBonesBounce();   // a skeleton clattering to the ground
Mono makeFallBounce();    // a body thudding and bouncing on the ground
Mono makeFruitSplat();    // a soft fruit squashing wetly
Mono makeGemPickup();     // bright two-note chime, short enough to repeat quickly
Mono makeFlap();          // one wing beat: a short air whoosh

// Voices.
Mono makeVillainLaugh();  // the villain's descending "ha-ha-ha"
Mono makeHurtCry();       // the heroine's "ow!" with an impact

}  // namespace skyvane::audiogen
