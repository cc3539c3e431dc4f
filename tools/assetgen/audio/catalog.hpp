// Every sound and tune the game loads, under the file name it asks for.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "encode.hpp"

namespace skyvane::audiogen {

struct AudioAsset {
  std::string_view name;
  std::function<Bytes()> make;  // synthesises and encodes the whole file
};

const std::vector<AudioAsset>& catalog();

}  // namespace skyvane::audiogen
