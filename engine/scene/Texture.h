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
    // Decodes and uploads the pixels first when they were left out (or taken off the device)
    // and the device draws; a copy already on its way up ahead is finished instead.
    DeviceTexture* deviceTexture() const;
    bool hasPixels() const { return sourcePath_.empty(); }

  private:
    friend class TextureCache;
    // Gives the device's copy back while keeping the size, so that a later draw or a load
    // ahead brings the pixels back from the file; false when there is nothing to give back.
    bool releaseDeviceCopy();
    void adoptDeviceCopy(Texture2D& loaded) const;
    int width_ = 0, height_ = 0;
    std::string name_;
    std::string path_;               // the file it was read from, to read it again
    mutable std::string sourcePath_; // set while the pixels are not loaded
    mutable bool released_ = false;  // they were, and were given back
    mutable std::shared_ptr<DeviceTexture> device_;
};

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Loads a picture file through FileUtils once; nullptr (and one log line) when it is
    // missing or does not decode.
    Texture2D* addImage(const std::string& fileName);
    // The same for a picture no screen shown now draws: its size from the file's header, its
    // pixels read once it is drawn or asked for ahead (preloadImage), as if taken off the
    // device (releaseFromDevice). Where nothing is drawn it is addImage.
    Texture2D* addImageLeavingPixels(const std::string& fileName);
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

    // Takes a loaded picture's pixels off a device that draws, keeping the texture (and every
    // frame and sprite on it): while no screen on show draws a picture, the device's copy is
    // memory spent for nothing. preloadImage() brings it back ahead; a draw before that
    // brings it back at once. False when it is not loaded, not from a file, or nothing draws.
    bool releaseFromDevice(const std::string& fileName);
    bool isOnDevice(const std::string& fileName) const;
    // How often a picture taken off the device was drawn before it was back: each made a
    // frame wait for its decoding.
    int broughtBackAtOnce() const { return broughtBackAtOnce_; }

    TextureCache();
    ~TextureCache();

  private:
    friend class Texture2D; // a picture drawn while off the device finishes its way back
    [[nodiscard]] RefPtr<Texture2D> finishLoadingAhead(const std::string& fileName);
    [[nodiscard]] static RefPtr<Texture2D> finish(PictureLoader& loader);
    bool isLoadingAhead(const std::string& fileName) const;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    int broughtBackAtOnce_ = 0;
    std::deque<std::unique_ptr<PictureLoader>> ahead_; // in the order asked for
};

} // namespace engine
