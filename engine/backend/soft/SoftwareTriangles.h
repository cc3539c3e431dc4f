#pragma once
// Keeps textured triangles within what SDL's software rasteriser computes correctly. It works
// out texture coordinates in 32-bit integers as (texel coordinate x twice the triangle's area
// in its half-pixel fixed point), so a large triangle on a large texture overflows and samples
// other parts of the atlas. Triangles past a safe size are cut into smaller ones covering the
// same pixels with the same texture mapping. Vertices are in output pixels. No SDL here.
#include "engine/render/RenderDevice.h"

#include <vector>

namespace engine::software_triangles {

// Largest twice-the-area (in square pixels) of a triangle on a texture whose largest texel
// coordinate is `largestTexel`, with a factor of two to spare.
double safeDoubledArea(double largestTexel);

// Replaces the triangles of `indices` (three per triangle) by ones within the safe size, adding
// vertices at the end of `vertices` where it cuts. Two triangles in the order the batcher
// writes a quad (a b c, a c d) are cut as one grid, so their shared diagonal stays seamless.
void splitLarge(std::vector<Vertex>& vertices, std::vector<int>& indices, int textureWidth,
                int textureHeight);

} // namespace engine::software_triangles
