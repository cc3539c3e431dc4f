#pragma once
// The asset files the game cannot be played without, checked once before the first screen:
// without them it would show screens that cannot be left (no Accept button on the terms, no
// back button in the store) or runs with nothing in them. Every other file the game can do
// without: it leaves that element out and says so once, when it first needs the file.
#include <string>

// "" when every essential file is there and sound; otherwise one message naming the first
// that is not. Reads the files (no picture is decoded) and writes nothing, not even a log line.
std::string findDamagedEssentialFile();
