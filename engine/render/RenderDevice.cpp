/*
 * Hands out the installed device or, without one, a null device built on first need, so callers
 * always get a reference.
 */
#include "engine/render/RenderDevice.h"
#include "engine/render/NullRenderDevice.h"

namespace engine {
namespace {

RenderDevice* installed = nullptr;

RenderDevice& nullDevice() {
    static NullRenderDevice device;
    return device;
}

} // namespace

RenderDevice& currentRenderDevice() {
    return installed ? *installed : nullDevice();
}

void setCurrentRenderDevice(RenderDevice* device) {
    installed = device;
}

} // namespace engine
