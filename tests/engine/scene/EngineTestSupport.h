#pragma once
// Shared by the scene and director tests: a fresh Director per test, captured log lines and a
// render device that records what was drawn.
#include "engine/core/Image.h"
#include "engine/director/Director.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/system/Services.h"
#include "support/EngineState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// A white picture of w x h pixels, for textures whose content does not matter.
inline engine::Image blankImage(int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(size_t(w) * size_t(h) * 4, 255);
    return image;
}

struct LogLine {
    engine::LogPriority priority;
    std::string tag, message;
};

class CapturingLog : public engine::LogSink {
  public:
    explicit CapturingLog(std::vector<LogLine>* lines) : lines_(lines) {}
    void write(engine::LogPriority priority, const std::string& tag,
               const std::string& message) override {
        lines_->push_back({priority, tag, message});
    }

  private:
    std::vector<LogLine>* lines_;
};

class RecordingTexture : public engine::DeviceTexture {
  public:
    RecordingTexture(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }

  private:
    int w_, h_;
};

// Keeps every triangle drawn, with the texture it was drawn with.
class RecordingDevice : public engine::RenderDevice {
  public:
    struct Triangle {
        engine::DeviceTexture* texture;
        engine::Vertex v[3];
    };
    std::shared_ptr<engine::DeviceTexture> createTexture(const engine::Image& image) override {
        ++texturesCreated;
        auto texture = std::make_shared<RecordingTexture>(image.width, image.height);
        made.push_back(texture);
        return texture;
    }
    int texturesAlive() const {
        int alive = 0;
        for (const auto& texture : made)
            alive += texture.expired() ? 0 : 1;
        return alive;
    }
    void beginFrame(const engine::Size&, const engine::Color4B&) override {}
    void drawTriangles(engine::DeviceTexture* texture, const engine::Vertex* vertices, int,
                       const int* indices, int indexCount) override {
        for (int i = 0; i + 2 < indexCount; i += 3)
            triangles.push_back(
                {texture,
                 {vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]}});
    }
    void endFrame() override {}
    bool readPixels(engine::Image&) override { return false; }
    engine::Size outputPixelSize() const override { return {1366, 768}; }
    bool drawsAnything() const override { return false; } // text stays at one pixel per point

    std::vector<Triangle> triangles;
    int texturesCreated = 0;
    std::vector<std::weak_ptr<engine::DeviceTexture>> made;
};

// Every test starts from a fresh engine with a new Director and ends by freeing it; log lines
// are captured.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetEngineState();
        engine::services::setLog(std::make_unique<CapturingLog>(&log));
        engine::setCurrentRenderDevice(&device);
    }
    void TearDown() override { testsupport::resetEngineState(); }
    engine::Director& director() { return engine::Director::getInstance(); }
    size_t logCount(engine::LogPriority atLeast) const {
        size_t n = 0;
        for (auto& line : log)
            if (int(line.priority) >= int(atLeast))
                ++n;
        return n;
    }
    // Draws the running scene and returns the triangles it produced.
    std::vector<RecordingDevice::Triangle> drawFrame() {
        device.triangles.clear();
        engine::Renderer renderer(device);
        director().drawScene(renderer);
        return device.triangles;
    }

    std::vector<LogLine> log;
    RecordingDevice device;
    std::vector<std::string> journal; // outlives the scenes freed in TearDown
};

} // namespace enginetest
