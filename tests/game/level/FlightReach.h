#pragma once
// Checks that a heroine without power-ups can fly through a block: the set of heights and
// velocities she can be in is stepped frame by frame with her own flight step
// (run/FlightModel.h: lift, gravity, velocity limits; the screen limits here) while the block
// scrolls past at a fixed speed, and every state whose body touches an obstacle is dropped.
// Obstacles are modelled by boxes (discs for spinning grids) around their pictures, widened by a
// safety margin, or, when the block file has the sprite's frames, by the collision circles of all
// its frames together.
#include "run/BlockReader.h"
#include "run/FlightModel.h"
#include "run/MainScene.h"
#include "run/OrvikSprite.h"
#include "run/ParallaxNodeExtras.h"

#include <map>
#include <string>
#include <vector>

namespace level {

struct PictureSize {
    double width = 0;
    double height = 0;
    double pulse = 1; // width scale reached by the obstacle's pulse action
};
using SizeTable = std::map<std::string, PictureSize>;

// "Lance.png" and "LamaRotante_0001.png" swap by world: world 1 shows lances.
std::string pictureInWorld(const std::string& name, bool worldOne);

bool isGrid(const std::string& name);    // kind 0: rotates its collision, may spin
bool isBobbing(const std::string& name); // kind 9: moves 20 points up and down
bool isPickup(const std::string& name);  // power-up ball or laser power-up

struct Disc {
    double x = 0, y = 0, r = 0; // screen points, y up
};

// An obstacle's harmful area relative to the block's start, in screen points (y up): a box
// (a disc when radius >= 0) around the picture, or its collision circles when `discs` is not
// empty. `bob` is the vertical wobble added on both sides.
struct Shape {
    std::vector<Disc> discs;
    double bob = 0;
    double x = 0, y = 0;   // centre
    double hx = 0, hy = 0; // half extents of the box
    double angle = 0;      // radians, clockwise
    double radius = -1;    // >= 0: a disc instead of a box
    double right() const;  // largest x the shape reaches
    double left() const;
    double top() const;
    double bottom() const;
    double distanceTo(double px, double py) const; // 0 inside
};

// The shape of one obstacle record, or false for pickups and names without a size. With a
// sprite library, the circles of the obstacle's animation are used (rotated for grids, the
// whole turning disc for spinning grids, only the first frame for a lance).
bool shapeOf(const BlockReader::structObstacle& o, bool worldOne, const SizeTable& sizes,
             Shape& out, const SpriteLibrary* library = nullptr);

// The heroine's body: every circle of every frame of the given animations, offsets from her
// centre with y up; circles inside other circles are left out.
std::vector<Disc> bodyOf(const SpriteLibrary& library, const std::vector<std::string>& names);

// How far a stepped velocity lies from the sixths of a point the check steps in (in sixths):
// near 0 while her lift and gravity change her velocity by whole sixths a frame.
float velocityGridError();

struct FlightSettings {
    // Screen points a frame at the top speed.
    double scrollPerFrame =
        ParallaxNodeExtras::kScrollRatio * -MainScene::kTopSpeed / flight::kFramesPerSecond;
    double entryX = 1024;  // screen x of the block's start when it is spawned
    double heroineX = 240; // her fixed x: 140 + half her picture's width
    double heroineHalfHeight = 80;
    std::vector<Disc> body = {{0, 0, 72}}; // circles of her body, offsets from her centre
    double margin = 24;
    std::vector<double> startHeights = {80, 384, 688}; // resting low, middle, high
};

// Start heights (resting, velocity 0) from which no path gets through the block.
std::vector<double> blockedStarts(const std::vector<Shape>& shapes, const FlightSettings& s);

} // namespace level
