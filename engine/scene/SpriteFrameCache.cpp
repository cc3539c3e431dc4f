/*
 * Loads plist atlases into a map of named frames and records which names belong to which plist.
 * Both loading calls pass through addAtlas, which answers repeats and earlier failures from its
 * records, and then loadAtlas, which checks the files, gets the texture from TextureCache and
 * registers the frames that fit. A name belongs to one plist at most, so removing an atlas leaves
 * alone a frame that a later one replaced. Releasing and restoring a picture find its texture
 * through the atlas's frames.
 */
#include "engine/core/PictureHeader.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <algorithm>

namespace engine {
namespace {

// Keeps the closing slash so that a file name can be appended: "ui/menu.plist" gives "ui/", and a
// bare name gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot before the last slash belongs to a directory, not to an extension: "art.v2/menu" becomes
// "art.v2/menu.png", while "ui/menu.plist" becomes "ui/menu.png".
std::string withPngExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

// The rect holds the upright size, so a rotated frame swaps it first: 30 x 50 at (10, 20) needs a
// picture at least 60 wide and 50 high. Touching the edge still fits.
bool fitsPicture(const AtlasFrameInfo& f, float pixelsWide, float pixelsHigh) {
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x + w <= pixelsWide && f.rect.origin.y + h <= pixelsHigh;
}

bool fitsTexture(const AtlasFrameInfo& f, const Texture2D& texture) {
    return fitsPicture(f, float(texture.getPixelsWide()), float(texture.getPixelsHigh()));
}

// The picture sits next to the atlas description; a bare name is the fallback.
std::string atlasPictureName(const std::string& plistFile, const AtlasInfo& atlas) {
    std::string textureName = atlas.textureFileName.empty()
                                  ? withPngExtension(plistFile)
                                  : directoryOf(plistFile) + atlas.textureFileName;
    // When neither place has the file, the path beside the plist is returned, and that is the one
    // the callers' messages show.
    if (!atlas.textureFileName.empty() && !FileUtils::getInstance().isFileExist(textureName) &&
        FileUtils::getInstance().isFileExist(atlas.textureFileName))
        textureName = atlas.textureFileName;
    return textureName;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    return addAtlas(plistFile, true);
}

bool SpriteFrameCache::addSpriteFramesLeavingPixels(const std::string& plistFile) {
    return addAtlas(plistFile, false);
}

bool SpriteFrameCache::addAtlas(const std::string& plistFile, bool pixelsNow) {
    // A loaded atlas is left as it stands, whatever pixelsNow says: asking for pixels now does not
    // decode a picture that was left unread earlier.
    if (framesByPlist_.count(plistFile))
        return true;
    // Screens ask for their atlases every time they are built; a broken one is reported once.
    if (failedPlists_.count(plistFile))
        return false;
    if (!loadAtlas(plistFile, pixelsNow)) {
        // The failure is remembered until removeSpriteFrames, so a file that turns up later is not
        // tried before then.
        failedPlists_.insert(plistFile);
        return false;
    }
    return true;
}

bool SpriteFrameCache::loadAtlas(const std::string& plistFile, bool pixelsNow) {
    if (!FileUtils::getInstance().isFileExist(plistFile)) {
        logError("SpriteFrameCache", "atlas not found: '" + plistFile + "'");
        return false;
    }
    auto xml = FileUtils::getInstance().getStringFromFile(plistFile);
    if (!xml) {
        logError("SpriteFrameCache", "atlas unreadable: '" + plistFile + "'");
        return false;
    }
    AtlasInfo atlas;
    std::string error;
    if (!parseAtlasPlist(*xml, atlas, error)) {
        logError("SpriteFrameCache", "malformed atlas '" + plistFile + "': " + error);
        return false;
    }
    std::string textureName = atlasPictureName(plistFile, atlas);
    if (!FileUtils::getInstance().isFileExist(textureName)) {
        logError("SpriteFrameCache", "atlas '" + plistFile + "' left out: its picture '" +
                                         textureName + "' is missing");
        return false;
    }
    TextureCache& textures = TextureCache::getInstance();
    Texture2D* texture = pixelsNow ? textures.addImage(textureName) // logs a bad picture
                                   : textures.addImageLeavingPixels(textureName);
    if (!texture)
        return false;
    // The entry is made after the last check that can fail, so a failed atlas does not count as
    // loaded. An atlas whose frames are all left out still does. The reference stays valid because
    // a std::map does not move its elements.
    std::vector<std::string>& names = framesByPlist_[plistFile];
    for (const AtlasFrameInfo& info : atlas.frames) {
        // A frame reaching past the picture would get texture coordinates above 1: an edge at 60
        // in a picture 50 wide gives 1.2.
        if (!fitsTexture(info, *texture)) {
            logWarn("SpriteFrameCache", "frame '" + info.name + "' of '" + plistFile +
                                            "' lies outside its picture; left out");
            continue;
        }
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture, info.rect, info.rotated, info.offset, info.originalSize);
        frame->setName(info.name);
        // A name loaded again belongs to the newest atlas from now on.
        for (auto& [plist, list] : framesByPlist_)
            if (&list != &names)
                std::erase(list, info.name);
        // Sprites that show the replaced frame keep it through their own reference; new lookups
        // get this one.
        frames_[info.name] = frame;
        // A name that occurs twice in one plist is listed once, and its last frame wins.
        if (std::find(names.begin(), names.end(), info.name) == names.end())
            names.push_back(info.name);
    }
    return true;
}

// Queues the picture under the same name that loadAtlas will ask for, which lets addImage pick up
// the queued loader. A failure here is not put in failedPlists_, so the real load still runs and
// reports it.
void SpriteFrameCache::preloadSpriteFramesWithFile(const std::string& plistFile) {
    if (isSpriteFramesWithFileLoaded(plistFile))
        return;
    auto xml = FileUtils::getInstance().getStringFromFile(plistFile);
    AtlasInfo atlas;
    std::string error;
    if (xml && parseAtlasPlist(*xml, atlas, error))
        TextureCache::getInstance().preloadImage(atlasPictureName(plistFile, atlas));
}

// The answers are sentence endings for the caller to put after the atlas's name. The check is
// stricter than loadAtlas: an atlas without frames, or with a single frame outside its picture, is
// refused here, while loading would accept the first and leave out just that frame of the second.
std::string SpriteFrameCache::checkAtlasFile(const std::string& plistFile) {
    auto& files = FileUtils::getInstance();
    if (!files.isFileExist(plistFile))
        return "it is missing";
    auto xml = files.getStringFromFile(plistFile);
    if (!xml)
        return "it cannot be read";
    AtlasInfo atlas;
    std::string error;
    if (!parseAtlasPlist(*xml, atlas, error))
        return "it is malformed: " + error;
    if (atlas.frames.empty())
        return "it names no pictures";
    const std::string pictureName = atlasPictureName(plistFile, atlas);
    if (!files.isFileExist(pictureName))
        return "its picture " + pictureName + " is missing";
    // A JPEG may carry other segments before its size; a PNG has it at byte 16.
    constexpr size_t kPictureHeadBytes = 64 * 1024;
    auto bytes = files.getFileHead(pictureName, kPictureHeadBytes);
    const PictureHeader header =
        bytes ? readPictureHeader(bytes->data(), bytes->size()) : PictureHeader{};
    if (header.kind == PictureKind::Unknown)
        return "its picture " + pictureName + " is not a picture";
    for (const AtlasFrameInfo& info : atlas.frames)
        if (!fitsPicture(info, float(header.width), float(header.height)))
            return "its picture " + pictureName + " is smaller than its frames";
    return "";
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistFile) const {
    return framesByPlist_.count(plistFile) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        logWarn("SpriteFrameCache", "addSpriteFrame: null frame for '" + name + "' ignored");
        return;
    }
    // A frame that already has a name keeps it, so getName() may differ from the key it is stored
    // under.
    if (frame->getName().empty())
        frame->setName(name);
    // Taking the name from the plists' lists makes the frame independent of them: unloading an
    // atlas that once had this name will not remove it.
    for (auto& [plist, list] : framesByPlist_)
        std::erase(list, name);
    frames_[name] = frame;
}

// The pointer is borrowed from the cache. Hold a RefPtr if the frame must outlive a removal or
// replacement of its name.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// The texture itself stays in TextureCache, and frames still held by sprites live on. Once the
// entry is gone, the atlas can be loaded again.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
    auto it = framesByPlist_.find(plistFile);
    if (it == framesByPlist_.end())
        return;
    // Moved out first, because erasing the entry destroys its list.
    std::vector<std::string> names = std::move(it->second);
    framesByPlist_.erase(it);
    for (const std::string& name : names)
        frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(const std::string& textureFileName) {
    // A texture is known by the name it was loaded under; the same file reached through
    // another relative name matches by its resolved path.
    FileUtils& files = FileUtils::getInstance();
    std::string wanted = files.fullPathForFilename(textureFileName);
    // Many frames share a texture, so the path lookup is done once per texture name instead of
    // once per frame.
    std::map<std::string, bool> matches; // texture name -> uses the file
    auto usesFile = [&](const Texture2D* texture) {
        if (!texture)
            return false;
        auto [it, inserted] = matches.try_emplace(texture->getName(), false);
        // If the wanted name does not resolve, only an identical name matches; otherwise two
        // missing files would match through their empty paths.
        if (inserted)
            it->second =
                texture->getName() == textureFileName ||
                (!wanted.empty() && files.fullPathForFilename(texture->getName()) == wanted);
        return it->second;
    };
    // Names are gathered before erasing, since erasing inside the range loop would invalidate its
    // iterator.
    std::vector<std::string> removed;
    for (auto& [name, frame] : frames_)
        if (usesFile(frame->getTexture()))
            removed.push_back(name);
    for (const std::string& name : removed)
        frames_.erase(name);
    // A plist whose list runs empty is forgotten and can be loaded again. One that keeps other
    // frames still counts as loaded.
    for (auto it = framesByPlist_.begin(); it != framesByPlist_.end();) {
        std::erase_if(it->second, [&](const std::string& n) { return !frames_.count(n); });
        if (it->second.empty())
            it = framesByPlist_.erase(it);
        else
            ++it;
    }
}

// One frame is enough, because an atlas's frames share one texture and a replaced name has left
// the list. An atlas with no frames left gives "", just like an unknown one.
std::string SpriteFrameCache::textureNameOf(const std::string& plistFile) const {
    auto it = framesByPlist_.find(plistFile);
    if (it == framesByPlist_.end())
        return "";
    for (const std::string& name : it->second)
        if (const SpriteFrame* frame = getSpriteFrameByName(name); frame && frame->getTexture())
            return frame->getTexture()->getName();
    return "";
}

// Works on the whole texture, so another atlas using the same picture name loses its device copy
// too.
void SpriteFrameCache::releaseTextureFromDevice(const std::string& plistFile) {
    if (std::string texture = textureNameOf(plistFile); !texture.empty())
        TextureCache::getInstance().releaseFromDevice(texture);
}

// Only queues the picture; the work is done by later calls of TextureCache::loadAhead. A picture
// still on the device is not queued.
void SpriteFrameCache::restoreTextureAhead(const std::string& plistFile) {
    if (std::string texture = textureNameOf(plistFile); !texture.empty())
        TextureCache::getInstance().preloadImage(texture);
}

bool SpriteFrameCache::isTextureOnDevice(const std::string& plistFile) const {
    std::string texture = textureNameOf(plistFile);
    return !texture.empty() && TextureCache::getInstance().isOnDevice(texture);
}

// The frames are released when old goes out of scope, after the records are empty. Forgetting the
// failures lets broken atlases be tried, and reported, again.
void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, RefPtr<SpriteFrame>> old;
    old.swap(frames_);
    framesByPlist_.clear();
    failedPlists_.clear();
}

} // namespace engine
