#pragma once

#include "frontend/PixelImage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Tools {

// A small canvas for the balance plots: filled boxes, lines and a built-in 5×7 pixel font, so the
// plot needs nothing beyond the PNG writer the game already has.
class Plot {
public:
    struct Colour {
        std::uint8_t r, g, b;
    };

    Plot(int width, int height, Colour background);

    void Box(int x, int y, int w, int h, Colour c);
    void Frame(int x, int y, int w, int h, Colour c);
    // Text at (x, y), its top left corner, `scale` pixels per font pixel; upper case only (lower
    // case is drawn upper case, unknown characters as a blank).
    void Text(int x, int y, const std::string& text, Colour c, int scale = 2);
    static int TextWidth(const std::string& text, int scale = 2) {
        return static_cast<int>(text.size()) * 6 * scale;
    }

    // A histogram of `values` in `bins` bins from `lo` to `hi` inside the panel at (x, y, w, h),
    // with its title, the axis ends and a marker at `mark` (the median, say).
    void Histogram(int x, int y, int w, int h, const std::string& title, const std::vector<double>& values,
                   double lo, double hi, int bins, double mark, Colour bar);
    // Horizontal bars for named counts, largest first as given, with their shares of `total`.
    void Bars(int x, int y, int w, int h, const std::string& title,
              const std::vector<std::pair<std::string, int>>& counts, int total, Colour bar);

    const Frontend::PixelImage& image() const { return image_; }

private:
    Frontend::PixelImage image_;
};

} // namespace Velmora::Tools
