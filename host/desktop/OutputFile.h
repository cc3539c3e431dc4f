#pragma once
// Dumps and screenshots are written only to a regular file or a new path: a device, a FIFO or a
// directory standing at the path is never written to nor replaced.
#include <string>

// "" when `path` may be written, else why not ("it is a FIFO").
std::string refusedOutputPath(const std::string& path);
