#pragma once
// A picture loaded into the render device, and the cache that loads each file once.
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/Ref.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace engine {

class DeviceTexture; // backend handle
class PictureLoader;

class Texture2D : public Ref {
  public:
    // Uploads the image to the current render device (the null device keeps only the size).
    [[nodiscard]] static RefPtr<Texture2D> createWithImage(const Image& image,
                                                           const std::string& name);
    // A picture whose pixels are already in `device` (uploaded in bands as it was decoded).
    [[nodiscard]] static RefPtr<Texture2D>
    createWithDeviceTexture(std::shared_ptr<DeviceTexture> device, const std::string& name);
    // A picture known by its size alone, for a device that draws nothing; its pixels are
    // read from `path` once a device that draws asks for them.
    [[nodiscard]] static RefPtr<Texture2D>
    createWithSize(int width, int height, const std::string& name, const std::string& path);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getName() const { return name_; } // the file name it was loaded from
    // Decodes and uploads the pixels first when they were left out and the device draws.
    DeviceTexture* deviceTexture() const;
    bool hasPixels() const { return sourcePath_.empty(); }

  private:
    int width_ = 0, height_ = 0;
    std::string name_;
    mutable std::string sourcePath_; // set while the pixels are not loaded
    mutable std::shared_ptr<DeviceTexture> device_;
};

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Loads a picture file through FileUtils once; nullptr (and one log line) when it is
    // missing or does not decode.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& fileName) const;
    // Whether the whole picture decodes, pixels included, whatever the device; caches nothing.
    static bool decodesWhole(const std::string& fileName);
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();

    // Loading ahead: a picture asked for here is read, decoded and uploaded a slice at a
    // time by loadAhead(), which the director calls once a frame; addImage() finishes it
    // at once if it is wanted before it is done. What the game sees does not depend on how
    // far it got. Nothing is said about a picture that fails here: addImage() says it.
    void preloadImage(const std::string& fileName);
    // Works on the pictures asked for ahead for about `budgetSeconds` of real time.
    void loadAhead(double budgetSeconds);
    bool isLoadingAhead() const { return !ahead_.empty(); }
    // The decoded pixels the pictures loading ahead hold besides the device's copies.
    size_t pixelBytesLoadingAhead() const;

    TextureCache();
    ~TextureCache();

  private:
    [[nodiscard]] RefPtr<Texture2D> finishLoadingAhead(const std::string& fileName);
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::deque<std::unique_ptr<PictureLoader>> ahead_; // in the order asked for
};

} // namespace engine
