#pragma once
// Writes every touch the player makes as script lines, so a played game replays headless.
#include "host/desktop/Script.h"

#include <cstdio>
#include <string>

class TouchRecorder {
  public:
    bool open(const std::string& path);
    ~TouchRecorder();
    void record(uint64_t frame, ScriptEvent::Kind kind, float x, float y);
    bool isOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
};
