#pragma once
// How each kind of obstacle moves: the one home of these rules. An obstacle moves by them
// every frame, and the pilot predicts it with them. Each function gives where the obstacle
// is tested `t` frames from now (0: in the next frame's collision pass) from its state now;
// the obstacle's own frame step takes t = 0 and then turns its angle one frame on. Angles
// are in degrees, positions in screen points (y up), `dt` the frame's seconds.
// Each kind's rules are defined beside its behaviour (run/Obstacle<Kind>.cpp).
namespace motion {

float sinDeg(float degrees);
float cosDeg(float degrees);
// An angle turning at `degreesPerSecond`, `frames` frames on.
float turned(float angle, float degreesPerSecond, float frames, float dt);
// What scrolls with the level: its x `t` frames from now, the level scrolling `scroll`
// screen points a frame; it moves after the collision pass.
float scrolledX(float x, float scroll, float t);

// Grids (run/ObstacleGrid.cpp): a spinning grid turns while the heroine lives.
constexpr float kGridSpin = 166; // degrees a second
float gridRotation(float angle, bool spinning, float t, float dt);

// Bobbing obstacles (run/ObstacleBobbing.cpp) bob about their block place once on the
// screen; the collision pass tests where the previous frame put them.
constexpr float kBobAmplitude = 20; // points up and down
constexpr float kBobTurn = 500;     // degrees a second
// Its height after its next `placed` placings (1: the one this frame makes).
float bobbingY(float baseY, float angle, float placed, float dt);

// Flying enemies (run/ObstacleFlyer.cpp) fly in from the right on their own, waving about
// their lane; the level's scroll does not move them.
constexpr float kEnemySpeed = 333; // points a second
constexpr float kEnemyTurn = 300;  // degrees a second of the wave
constexpr int kEnemyLeastAmplitude = 5, kEnemyMostAmplitude = 15;
struct Point {
    float x = 0, y = 0;
};
Point enemyAt(float x, float laneY, float amplitude, float angle, float t, float dt);

// Missiles (run/ObstacleMissile.cpp): a warning follows her height, holds it, then the
// missile flies in from beyond the right edge along that lane; a wavy one waves about it.
constexpr int kMissileAimMs = 1500;          // the warning follows her height this long
constexpr int kMissileLaunchMs = 2500;       // and the missile starts this long after it showed
constexpr float kMissileLaneStep = 8;        // points a frame the warning follows her by
constexpr float kStraightMissileSpeed = 800; // points a second
constexpr float kWavyMissileSpeed = 500;
constexpr float kWavyMissileAmplitude = 60;
constexpr float kWavyMissileTurn = 400; // degrees a second of the wave
// Where a missile waits while it aims, wholly beyond the right edge: it starts there.
float missileStartX(float screenWidth, float missileWidth);
Point straightMissileAt(float x, float laneY, float t, float dt);
Point wavyMissileAt(float x, float laneY, float angle, float t, float dt);

} // namespace motion
