#pragma once
// A rectangle of a texture with its trim information, and the cache of named frames
// loaded from plist atlases.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SpriteFrame : public Ref {
  public:
    // rect: in texture pixels (for a rotated frame, the unrotated width/height of the picture);
    // offset: centre of the trimmed rect relative to the untrimmed centre; originalSize: untrimmed.
    [[nodiscard]] static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect,
                                                    bool rotated, const Vec2& offset,
                                                    const Size& originalSize);
    [[nodiscard]] static RefPtr<SpriteFrame> create(Texture2D* texture,
                                                    const Rect& rect); // whole, unrotated
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const std::string& getName() const { return name_; } // atlas frame name, "" otherwise
    void setName(const std::string& name) { name_ = name; }

  private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Parsed atlas description: frames of one texture.
struct AtlasFrameInfo {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};
struct AtlasInfo {
    std::string textureFileName;
    std::vector<AtlasFrameInfo> frames;
};
// Reads the XML property-list atlas format (formats 0-3); nullopt and a reason when malformed.
bool parseAtlasPlist(const std::string& xml, AtlasInfo& out, std::string& error);

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();
    // Loads "name.plist" and its texture; false (one log line) when either is missing or broken.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // The same for an atlas no screen shown now draws: its picture's pixels are read once a
    // frame of it is drawn or restoreTextureAhead asks for them
    // (TextureCache::addImageLeavingPixels).
    bool addSpriteFramesLeavingPixels(const std::string& plistFile);
    // What keeps an atlas from loading, or "" when nothing does: checked without decoding
    // the picture (only its header is read) and without a log line.
    static std::string checkAtlasFile(const std::string& plistFile);
    // Starts loading the atlas's picture ahead (TextureCache::preloadImage) so that a later
    // addSpriteFramesWithFile finds it decoded; silent about a broken atlas, which the load
    // reports.
    void preloadSpriteFramesWithFile(const std::string& plistFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plistFile) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const; // nullptr when unknown
    void removeSpriteFramesFromFile(const std::string& plistFile);
    // Drops every frame that uses the texture loaded from this file name.
    void removeSpriteFramesFromTexture(const std::string& textureFileName);
    void removeSpriteFrames();
    size_t frameCount() const { return frames_.size(); }
    // A loaded atlas no screen on show draws can give its picture's device copy back while
    // its frames stay (TextureCache::releaseFromDevice); restoreTextureAhead brings it back a
    // slice a frame, a draw before that at once. Unknown atlases are left alone.
    void releaseTextureFromDevice(const std::string& plistFile);
    void restoreTextureAhead(const std::string& plistFile);
    bool isTextureOnDevice(const std::string& plistFile) const;

  private:
    bool addAtlas(const std::string& plistFile, bool pixelsNow);
    bool loadAtlas(const std::string& plistFile, bool pixelsNow);
    std::string textureNameOf(const std::string& plistFile) const; // "" when not loaded
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> framesByPlist_;
    std::set<std::string> failedPlists_;
};

} // namespace engine
