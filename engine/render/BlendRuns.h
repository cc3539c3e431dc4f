#pragma once
// Which parts of a draw call may be drawn without blending, and whether a frame's first
// opaque part hides the whole output (so clearing it first is wasted). Both keep the pixels
// exactly as blending everything over a cleared output gives them. No SDL here: vertices are
// in output pixels, y down, as a device hands them on.
#include "engine/render/OpaqueTexels.h"
#include "engine/render/RenderDevice.h"

#include <vector>

namespace engine {

struct BlendRun {
    int firstIndex = 0, indexCount = 0;
    bool blend = true;
};

// What a draw call samples: its texture's opaque texels and size (no texels for an untextured
// call, whose colours alone decide).
struct SampledTexture {
    const OpaqueTexels* texels = nullptr;
    int width = 0, height = 0;
    bool textured = false;
};

// Fewer opaque pixels than this in a run are drawn blended with their neighbours: a second
// call would cost more than the blending saved.
constexpr double kLeastUnblendedPixels = 128.0 * 128.0;

// Splits the indices of one call, in order, into runs drawn blended or not. A triangle is
// opaque when every corner's alpha is full and, textured, it samples only opaque texels; the
// two triangles of a quad (a b c, a c d, as the batcher writes it) stay together.
void planBlendRuns(const SampledTexture& texture, const Vertex* vertices, const int* indices,
                   int indexCount, std::vector<BlendRun>& out);

// Whether the quads of `run` hide every pixel of a width x height output: full-height
// rectangles side by side from the left edge to the right one, or full-width ones from top to
// bottom (a background's tiles, one picture over everything).
bool hidesOutput(const Vertex* vertices, const int* indices, const BlendRun& run, float width,
                 float height);

} // namespace engine
