#pragma once
// The SDL satellite libraries are initialised on first use, so decoding pictures and laying
// out text work before (or without) a window.
#include <string>

namespace engine::sdl {

bool ensureImageLibrary();
bool ensureTtfLibrary(std::string& error);

} // namespace engine::sdl
