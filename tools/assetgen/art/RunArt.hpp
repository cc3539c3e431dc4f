#pragma once
#include <string>
#include <vector>

namespace assetgen {

// One code-drawn picture: its frame name, the atlas that holds it, its size in points and its
// SVG text. collisionCircles > 0 marks a frame of a colliding animation: the generator fits up
// to that many circles to it and lists it in the sprite section file under `number`.
struct ArtFrame {
    std::string name;
    std::string atlas;
    int width = 0;
    int height = 0;
    std::string svg;
    int collisionCircles = 0;
    int number = 1;
};

using ArtList = std::vector<ArtFrame>;

// printf-style frame name: frameName("Lumaca_%04d.png", 3) == "Lumaca_0003.png".
std::string frameName(const char* format, int number);

// The frames 1..frames of one colliding animation in atlas "skv-1", drawn by draw(i, frames).
void addFrameSeries(ArtList& out, const char* format, int frames, int width, int height, int circles,
                    std::string (*draw)(int, int));

void addHeroineArt(ArtList& out);  // flight animations of the three heroines, death pictures
void addEnemyArt(ArtList& out);    // creatures: snail, dinosaur, tentacle, Brambo, aliens, slimes
void addObstacleArt(ArtList& out); // blades, barriers, grids, lance, meteors
void addMissileArt(ArtList& out);  // missiles, spaceship, smoke, warning sign
void addPickupArt(ArtList& out);   // gems, power-up balls, laser power-up, banners
void addEffectArt(ArtList& out);   // laser beams, shield, wings, explosion, shadow, splashes
void addHudArt(ArtList& out);      // HUD hearts and distance badge
void addCastArt(ArtList& out);     // the villain's saucer

} // namespace assetgen
