#pragma once
// The atlas pictures of the build's asset directory, for drawing obstacles with cairo.
#include <cairo.h>

#include <map>
#include <string>
#include <vector>

namespace levelview {

class AtlasPictures {
  public:
    explicit AtlasPictures(const std::string& assetDir);
    ~AtlasPictures();
    AtlasPictures(const AtlasPictures&) = delete;
    AtlasPictures& operator=(const AtlasPictures&) = delete;

    // Draws the named frame centred on (x, y) in the current user space, turned clockwise by
    // `degrees`; false when no atlas has it.
    bool draw(cairo_t* cr, const std::string& name, double x, double y, double degrees) const;
    // The frame's size in points, or false.
    bool size(const std::string& name, double& width, double& height) const;

  private:
    struct Frame {
        cairo_surface_t* texture = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        bool rotated = false;
    };
    std::vector<cairo_surface_t*> textures_;
    std::map<std::string, Frame> frames_;
};

} // namespace levelview
