/*
 * Copies a parsed sprite record into an animation frame and orders frames by picture name.
 */
#include "run/FrameADT.h"

#include <algorithm>

namespace {

unsigned char foldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

FrameADT::FrameADT(const BlockReader::structSpriteCollision& record)
    : number(record.number), name(record.name) {
    circles.reserve(record.circles.size());
    for (const BlockReader::structCircle& c : record.circles)
        circles.push_back(dimStruct{c.x, c.y, c.radius});
}

bool compareSort(const FrameADT& a, const FrameADT& b) {
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = foldCase(static_cast<unsigned char>(a.name[i]));
        const unsigned char cb = foldCase(static_cast<unsigned char>(b.name[i]));
        if (ca != cb)
            return ca < cb;
    }
    // Names equal so far sort shorter first, and names differing only in case count as equal.
    // Digits are compared as characters, so "a10" precedes "a2" and numbers need leading zeros.
    return a.name.size() < b.name.size();
}
