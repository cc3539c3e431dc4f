#pragma once
// Search for a hold/release sequence, one choice per frame, that keeps the heroine's body
// clear of moving circles. States that land in the same small cell of height and velocity
// are merged (the one found first is kept and stepped exactly), so every path returned is a
// real flight of the model.
#include "run/FlightModel.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plan {

struct Disc {
    float x = 0, y = 0, r = 0; // screen points, y up
};

struct Problem {
    std::vector<Disc> body; // circles of her body: offsets from her centre, y up
    float heroX = 240;      // her fixed screen x
    flight::Load load;
    flight::Limits limits;
    float dt = flight::kFrameSeconds;
    // hazards[t]: what she must not touch at frame t; frame 0 holds the start state.
    std::vector<std::vector<Disc>> hazards;
    float cellHeight = 2.f; // merging cell
    float cellVelocity = 0.25f;
    // The finger changes only every this many frames (1: any frame), counted from
    // `firstDecision`; before it the finger stays as `startHold` says.
    int decisionFrames = 1;
    int firstDecision = 0;
    uint8_t startHold = 0;
};

// Whether the finger may change for the step from frame t to t + 1.
bool decidesAt(const Problem& p, size_t t);

struct Result {
    bool found = false;
    // When not found: the flight that lasts longest before every way is blocked, if the start
    // itself is clear (frames up to `reached`).
    size_t reached = 0;
    std::vector<uint8_t> hold;       // hold[t]: finger down for the step from frame t to t + 1
    std::vector<flight::State> path; // state at each frame
};

// Further hazards, frame by frame like Problem::hazards, added to them for one search.
using Timeline = std::vector<std::vector<Disc>>;

// A path through every frame of p.hazards (and of `extra`) keeping `margin` clear, or not
// found. Among the surviving end states the one nearest `preferY` is taken.
Result search(const Problem& p, flight::State start, float margin, float preferY,
              const std::vector<const Timeline*>& extra = {});

// The same question answered depth first: the choice that steers towards `preferY` is tried
// first and dead ends are remembered, so open sky costs one step a frame. The path found is
// any clear one, not the one ending nearest `preferY`.
Result searchDepthFirst(const Problem& p, flight::State start, float margin, float preferY,
                        const std::vector<const Timeline*>& extra = {});

// How far her body reaches from her centre sideways and up or down, circle edges included.
struct Reach {
    float x = 0, y = 0;
};
Reach reachOf(const std::vector<Disc>& body);

// Whether her body at height y comes closer than `margin` to the hazards of frame t; `reach`
// is reachOf(p.body), worked out once for many questions.
bool touchesWithin(const Problem& p, size_t t, float y, float margin, const Reach& reach);

// The smallest distance between her body at height y and the hazards of frame t.
float clearance(const Problem& p, size_t t, float y);

// The largest margin (to `precision`) for which a path exists, by bisection between lo and
// hi; `best` gets that path. Returns lo - 1 when even lo has no path.
float widestMargin(const Problem& p, flight::State start, float lo, float hi, float precision,
                   Result& best);

} // namespace plan
