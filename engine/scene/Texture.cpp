/*
 * Creates textures and keeps them by file name, with their pixels read at once, ahead in slices,
 * or at the first draw. A filled sourcePath_ means the pixels are still to be read, path_
 * remembers the file for later reads, and released_ marks a texture whose device copy can be
 * brought back. deviceTexture() fills in missing pixels, using a loader queued in ahead_ if there
 * is one. loadAhead has to be called repeatedly: a call uploads at most one decoded picture and
 * then decodes within its budget.
 */
#include "engine/scene/Texture.h"

#include "engine/render/PictureCodec.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/PictureLoader.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <set>

namespace engine {

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image, const std::string& name) {
    // Four bytes per pixel: 100 x 50 needs 20000. The sides are widened first because 30000 x
    // 30000 x 4 would overflow an int.
    if (image.empty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        logError("Texture", "empty or truncated picture for '" + name + "'");
        return nullptr;
    }
    auto texture = makeRef<Texture2D>();
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->name_ = name;
    texture->device_ = currentRenderDevice().createTexture(image);
    if (!texture->device_) {
        logError("Texture", "the render device could not take '" + name + "'");
        return nullptr;
    }
    return texture;
}

// Takes the size from the device copy. With no path_ set here, releaseDeviceCopy refuses the
// texture until TextureCache::finish fills it in.
RefPtr<Texture2D> Texture2D::createWithDeviceTexture(std::shared_ptr<DeviceTexture> device,
                                                     const std::string& name) {
    if (!device)
        return nullptr;
    auto texture = makeRef<Texture2D>();
    texture->width_ = device->width();
    texture->height_ = device->height();
    texture->name_ = name;
    texture->device_ = std::move(device);
    return texture;
}

RefPtr<Texture2D> Texture2D::createWithSize(int width, int height, const std::string& name,
                                            const std::string& path) {
    Image sized; // no pixels: only a device that draws nothing takes it
    sized.width = width;
    sized.height = height;
    auto texture = makeRef<Texture2D>();
    texture->width_ = width;
    texture->height_ = height;
    texture->name_ = name;
    texture->sourcePath_ = path;
    // On a drawing device device_ stays empty, and the filled sourcePath_ makes deviceTexture()
    // read the picture at the first draw.
    if (!currentRenderDevice().drawsAnything())
        texture->device_ = currentRenderDevice().createTexture(sized);
    return texture;
}

// May decode and upload although it is const. Once sourcePath_ is empty it just returns device_,
// which is null after a failed read.
DeviceTexture* Texture2D::deviceTexture() const {
    if (sourcePath_.empty() || !currentRenderDevice().drawsAnything())
        return device_.get();
    // addImageLeavingPixels sets released_ as well, so the first draw of a picture left unread
    // also comes through here and is counted.
    if (released_) { // wanted back now
        TextureCache& cache = TextureCache::getInstance();
        ++cache.broughtBackAtOnce_;
        logInfo("Texture", "'" + name_ + "' drawn while off the device: this frame decodes it");
        // Uses up a loader queued for this picture, which also keeps loadAhead from uploading it a
        // second time. Without one, or if it fails, the file is read below.
        if (RefPtr<Texture2D> loaded = cache.finishLoadingAhead(name_)) {
            adoptDeviceCopy(*loaded);
            return device_.get();
        }
    }
    Image image;
    std::string error;
    // The size must not change: frame rects and texture coordinates were worked out against width_
    // and height_, and a different picture would show the wrong parts.
    if (!currentPictureCodec().loadFile(sourcePath_, image, error) || image.width != width_ ||
        image.height != height_) {
        logError("Texture", "cannot load the pixels of '" + name_ +
                                "': " + (error.empty() ? "the picture changed size" : error));
        device_.reset();
    } else {
        device_ = currentRenderDevice().createTexture(image);
    }
    sourcePath_.clear(); // asked once: a picture that fails stays undrawn, as at load
    released_ = false;
    return device_.get();
}

// Gives up the copy only if it can be read back: there must be a known path, pixels already read,
// a device copy and a device that draws. Width and height stay, so frames remain usable.
bool Texture2D::releaseDeviceCopy() {
    if (path_.empty() || !sourcePath_.empty() || !device_ || !currentRenderDevice().drawsAnything())
        return false;
    device_.reset();
    sourcePath_ = path_;
    released_ = true;
    return true;
}

// Moves the new copy into the existing texture object, so the frames and sprites that hold it need
// no change. path_ is left alone for the next release.
void Texture2D::adoptDeviceCopy(Texture2D& loaded) const {
    device_ = std::move(loaded.device_);
    sourcePath_ = loaded.sourcePath_;
    released_ = false;
}

// Defaulted here, where PictureLoader is a complete type: destroying the queue's unique_ptr
// elements needs its full definition.
TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

bool TextureCache::isLoadingAhead(const std::string& fileName) const {
    for (const auto& loader : ahead_)
        if (loader->name() == fileName)
            return true;
    return false;
}

// A name already queued, or a texture that is not released, is left alone. A released texture is
// queued with the path it was loaded from. A name that does not resolve is skipped silently;
// addImage reports it when the picture is really wanted.
void TextureCache::preloadImage(const std::string& fileName) {
    if (isLoadingAhead(fileName))
        return;
    if (auto it = textures_.find(fileName); it != textures_.end()) {
        const Texture2D& texture = *it->second;
        if (texture.released_)
            ahead_.push_back(std::make_unique<PictureLoader>(fileName, texture.path_));
        return;
    }
    std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (!path.empty())
        ahead_.push_back(std::make_unique<PictureLoader>(fileName, path));
}

void TextureCache::loadAhead(double budgetSeconds) {
    const auto deadline =
        PictureLoader::Clock::now() + std::chrono::duration_cast<PictureLoader::Clock::duration>(
                                          std::chrono::duration<double>(budgetSeconds));
    // An upload opens a call, while the frame's time is whole, and there is one a call at most.
    if (!ahead_.empty() && ahead_.front()->decoded()) {
        if (RefPtr<Texture2D> texture = finish(*ahead_.front())) {
            // A new name gets an empty entry here and takes the texture. A released texture takes
            // over the device copy; one that has its pixels back already keeps them, and the new
            // copy is dropped.
            RefPtr<Texture2D>& kept = textures_[ahead_.front()->name()];
            if (!kept)
                kept = texture;
            else if (kept->released_)
                kept->adoptDeviceCopy(*texture); // back on the device, in the same texture
        }
        // Removed even when finish gave nothing, so a picture that fails does not block those
        // behind it.
        ahead_.pop_front();
    }
    // The first round runs even if the upload has used up the budget, so the queue moves on in
    // each call that finds it filled.
    for (bool first = true; !ahead_.empty() && (first || PictureLoader::Clock::now() < deadline);
         first = false)
        if (ahead_.front()->decodeUntil(deadline))
            break; // uploaded by the next call
}

size_t TextureCache::pixelBytesLoadingAhead() const {
    size_t bytes = 0;
    for (const auto& loader : ahead_)
        bytes += loader->pixelBytesHeld();
    return bytes;
}

RefPtr<Texture2D> TextureCache::finish(PictureLoader& loader) {
    RefPtr<Texture2D> texture = loader.finish();
    if (texture)
        texture->path_ = loader.path(); // to read it again once off the device
    return texture;
}

RefPtr<Texture2D> TextureCache::finishLoadingAhead(const std::string& fileName) {
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if ((*it)->name() != fileName)
            continue;
        // The loader is moved out before its slot is erased, because it must live until finish
        // returns.
        std::unique_ptr<PictureLoader> loader = std::move(*it);
        ahead_.erase(it);
        return finish(*loader);
    }
    return nullptr;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (auto it = textures_.find(fileName); it != textures_.end())
        return it->second.get();
    // If the queued loader fails, the normal load below tries the file again and reports the
    // reason.
    if (RefPtr<Texture2D> texture = finishLoadingAhead(fileName)) {
        textures_[fileName] = texture;
        return texture.get();
    }
    // Each broken name is reported once, however often it is asked for.
    static std::set<std::string> reported;
    // insert tells whether the name is new to the set, so repeats stay silent. A later success
    // erases the name, and a failure after that is reported again.
    auto reportOnce = [&](const std::string& message) {
        if (reported.insert(fileName).second)
            logError("TextureCache", message);
    };
    std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        reportOnce("picture not found: '" + fileName + "'");
        return nullptr;
    }
    RefPtr<Texture2D> texture;
    std::string error;
    if (!currentRenderDevice().drawsAnything()) {
        // Nothing is drawn: the size is all the game needs, and the header holds it.
        int width = 0, height = 0;
        if (!currentPictureCodec().readFileSize(path, width, height, error)) {
            reportOnce("picture left out: " + error); // the error names the file
            return nullptr;
        }
        texture = Texture2D::createWithSize(width, height, fileName, path);
    } else {
        Image image;
        if (!currentPictureCodec().loadFile(path, image, error)) {
            reportOnce("picture left out: " + error); // the error names the file
            return nullptr;
        }
        texture = Texture2D::createWithImage(image, fileName);
    }
    // A failed picture is not stored, so the next request tries the file again.
    if (!texture)
        return nullptr;
    reported.erase(fileName);
    texture->path_ = path;
    textures_[fileName] = texture;
    return texture.get();
}

// Hands over to addImage when there is nothing to save: a device that draws nothing needs just the
// header anyway, a loaded texture is returned as it is, and a queued one is finished.
Texture2D* TextureCache::addImageLeavingPixels(const std::string& fileName) {
    if (!currentRenderDevice().drawsAnything() || textures_.count(fileName) ||
        isLoadingAhead(fileName))
        return addImage(fileName);
    std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    int width = 0, height = 0;
    std::string error;
    if (path.empty() || !currentPictureCodec().readFileSize(path, width, height, error))
        return addImage(fileName); // says what is wrong with it
    RefPtr<Texture2D> texture = Texture2D::createWithSize(width, height, fileName, path);
    texture->path_ = path;
    // Without this mark preloadImage would take the texture for one that has its pixels and would
    // not queue it.
    texture->released_ = true;
    textures_[fileName] = texture;
    return texture.get();
}

bool TextureCache::releaseFromDevice(const std::string& fileName) {
    auto it = textures_.find(fileName);
    if (it == textures_.end())
        return false;
    // A loader left in the queue would soon put the picture back on the device. It is dropped even
    // if releaseDeviceCopy then finds nothing to give back.
    std::erase_if(ahead_, [&](const auto& loader) { return loader->name() == fileName; });
    return it->second->releaseDeviceCopy();
}

bool TextureCache::isOnDevice(const std::string& fileName) const {
    auto it = textures_.find(fileName);
    return it != textures_.end() && it->second->hasPixels() && it->second->device_;
}

// Costs a full decode and throws the pixels away; the cache is neither asked nor changed.
bool TextureCache::decodesWhole(const std::string& fileName) {
    std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    Image image;
    std::string error;
    return !path.empty() && currentPictureCodec().loadFile(path, image, error);
}

// Looks the name up without loading it; the pointer is borrowed from the cache.
Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto it = textures_.find(fileName);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Frames that hold the texture keep it alive. The queued loader has to go too, or loadAhead would
// store the name again.
void TextureCache::removeTextureForKey(const std::string& fileName) {
    textures_.erase(fileName);
    std::erase_if(ahead_, [&](const auto& loader) { return loader->name() == fileName; });
}

void TextureCache::removeAllTextures() {
    // Swap first: a texture's release must not meet a map being cleared.
    std::map<std::string, RefPtr<Texture2D>> old;
    old.swap(textures_);
    // Also drops unfinished loaders, which would otherwise fill the emptied map again.
    ahead_.clear();
}

} // namespace engine
