// Compiled into every program that links `engine` (engine/CMakeLists.txt adds it): the
// backend's codecs are in place before main, so every program, each test included, reads
// pictures and sets text as the game does without a line of set-up.
#include "engine/backend/BackendCodecs.h"

namespace {

[[maybe_unused]] const bool installed = (engine::installBackendCodecs(), true);

} // namespace
