// The game's tunes, each a loop composed for its screen or world.
#pragma once

#include "song.hpp"

namespace skyvane::audiogen {

Song songHelloSunshine();  // menus: cheerful, C major, bouncy
Song songNewWay();         // a won level: triumphant fanfare, G major
Song songFoggyWoods();     // a lost run: slow and sad, A minor

Song songJungleAct();      // world 1: marimba and toms, D minor
Song songCandyValley();    // world 2: sweet suburbs, F major
Song songDivideByZero();   // world 3: city electro, A minor
Song songCosmos();         // world 4: metal works in space, E minor
Song songWastedLove();     // world 5: lonely Mars, D minor, slow

}  // namespace skyvane::audiogen
