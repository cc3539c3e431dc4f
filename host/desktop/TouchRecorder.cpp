/*
 * Appends each touch to a script file as one line; open comes first, and until it succeeds record
 * does nothing.
 */
#include "host/desktop/TouchRecorder.h"

bool TouchRecorder::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    // The leading "#" makes this a comment to the script parser.
    if (file_)
        std::fputs("# recorded touches: <frame> down|move|up <x> <y>\n", file_);
    return file_ != nullptr;
}

TouchRecorder::~TouchRecorder() {
    if (file_)
        std::fclose(file_);
}

void TouchRecorder::record(uint64_t frame, ScriptEvent::Kind kind, float x, float y) {
    if (!file_)
        return;
    std::fputs((formatTouchLine(frame, kind, x, y) + "\n").c_str(), file_);
    std::fflush(file_); // a crash or kill keeps what was played
}
