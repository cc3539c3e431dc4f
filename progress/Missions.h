#pragma once
// The mission line of the results screen: the four lifetime goals of the achievement tier the
// player is working on, and a page that invites to complete them.
#include <string>

class Missions {
  public:
    static constexpr int kPages = 5;

    // The text of `page` (0 to 4) for the saved counters and mission level ("saved_powerups")
    // as they are now; empty once every tier is complete.
    static std::string line(int page);
    // The target of `page` (1 to 4) at mission `level`; a level other than 1 or 2 uses level 0's.
    static int target(int page, int level);
    static int nextPage(int page) { return (page + 1) % kPages; }
};
