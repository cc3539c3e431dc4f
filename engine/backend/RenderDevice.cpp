/*
 * Keeps the one render device the engine draws with, falling back to a null device while none is
 * installed.
 */
#include "engine/backend/RenderDevice.h"
#include "engine/backend/null/NullRenderDevice.h"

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

// The pointer is only borrowed; null brings the null device back.
void setCurrentRenderDevice(RenderDevice* device) {
    installed = device;
}

} // namespace engine
