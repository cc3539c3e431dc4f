#pragma once
// The state dump: one JSON object describing the game at a frame (see the README's harness
// section for its fields).
#include "engine/io/Json.h"

#include <cstdint>
#include <string>

class DesktopActivity;

engine::JsonValue buildStateDump(uint64_t frame, const DesktopActivity& activity);
bool writeStateDump(const std::string& path, uint64_t frame, const DesktopActivity& activity);
