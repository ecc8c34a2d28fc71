/*
 * Draws the balance plots into an RGBA image held in memory: text, outlines, histograms and
 * horizontal bars. Every mark ends up in Box, which clips to the image, so callers may pass shapes
 * that hang over an edge or have no size. Text builds its characters from small boxes, and the two
 * chart methods place title, bars, marker and labels at fixed offsets inside the panel they are
 * given. Nothing is cleared between calls, so whatever is drawn later covers what is already
 * there.
 */
#include "Plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Velmora::Tools {

namespace {

// Seven rows of five pixels per character.
struct Glyph {
    char c;
    // Top row first, with one space between rows, so pixel (row, col) is at rows[row * 6 + col].
    // Text depends on exactly this spacing.
    const char* rows;
};
constexpr Glyph Font[] = {
    {'0', "01110 10001 10011 10101 11001 10001 01110"}, {'1', "00100 01100 00100 00100 00100 00100 01110"},
    {'2', "01110 10001 00001 00010 00100 01000 11111"}, {'3', "11111 00010 00100 00010 00001 10001 01110"},
    {'4', "00010 00110 01010 10010 11111 00010 00010"}, {'5', "11111 10000 11110 00001 00001 10001 01110"},
    {'6', "00110 01000 10000 11110 10001 10001 01110"}, {'7', "11111 00001 00010 00100 01000 01000 01000"},
    {'8', "01110 10001 10001 01110 10001 10001 01110"}, {'9', "01110 10001 10001 01111 00001 00010 01100"},
    {'A', "01110 10001 10001 11111 10001 10001 10001"}, {'B', "11110 10001 10001 11110 10001 10001 11110"},
    {'C', "01110 10001 10000 10000 10000 10001 01110"}, {'D', "11100 10010 10001 10001 10001 10010 11100"},
    {'E', "11111 10000 10000 11110 10000 10000 11111"}, {'F', "11111 10000 10000 11110 10000 10000 10000"},
    {'G', "01110 10001 10000 10111 10001 10001 01111"}, {'H', "10001 10001 10001 11111 10001 10001 10001"},
    {'I', "01110 00100 00100 00100 00100 00100 01110"}, {'J', "00111 00010 00010 00010 00010 10010 01100"},
    {'K', "10001 10010 10100 11000 10100 10010 10001"}, {'L', "10000 10000 10000 10000 10000 10000 11111"},
    {'M', "10001 11011 10101 10101 10001 10001 10001"}, {'N', "10001 10001 11001 10101 10011 10001 10001"},
    {'O', "01110 10001 10001 10001 10001 10001 01110"}, {'P', "11110 10001 10001 11110 10000 10000 10000"},
    {'Q', "01110 10001 10001 10001 10101 10010 01101"}, {'R', "11110 10001 10001 11110 10100 10010 10001"},
    {'S', "01111 10000 10000 01110 00001 00001 11110"}, {'T', "11111 00100 00100 00100 00100 00100 00100"},
    {'U', "10001 10001 10001 10001 10001 10001 01110"}, {'V', "10001 10001 10001 10001 10001 01010 00100"},
    {'W', "10001 10001 10001 10101 10101 10101 01010"}, {'X', "10001 10001 01010 00100 01010 10001 10001"},
    {'Y', "10001 10001 10001 01010 00100 00100 00100"}, {'Z', "11111 00001 00010 00100 01000 10000 11111"},
    {'.', "00000 00000 00000 00000 00000 01100 01100"}, {',', "00000 00000 00000 00000 01100 00100 01000"},
    {'-', "00000 00000 00000 11111 00000 00000 00000"}, {':', "00000 01100 01100 00000 01100 01100 00000"},
    {'%', "11000 11001 00010 00100 01000 10011 00011"}, {'/', "00000 00001 00010 00100 01000 10000 00000"},
    {'(', "00010 00100 01000 01000 01000 00100 00010"}, {')', "01000 00100 00010 00010 00010 00100 01000"},
    {'=', "00000 00000 11111 00000 11111 00000 00000"}, {'<', "00010 00100 01000 10000 01000 00100 00010"},
    {'>', "01000 00100 00010 00001 00010 00100 01000"}, {'+', "00000 00100 00100 11111 00100 00100 00000"},
    {'_', "00000 00000 00000 00000 00000 00000 11111"},
};

// Returns null for a character without a glyph, a space included; Text then leaves its cell blank.
const char* RowsOf(char c) {
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // step through unsigned char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : Font)
        if (g.c == c) return g.rows;
    return nullptr;
}

std::string Number(double v) {
    char text[32];
    if (std::fabs(v) >= 100 || v == std::floor(v))
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

constexpr Plot::Colour Ink{30, 30, 36};
constexpr Plot::Colour Faint{150, 150, 160};
constexpr Plot::Colour Marker{210, 40, 40};

} // namespace

Plot::Plot(int width, int height, Colour background) {
    image_.width = width;
    image_.height = height;
    // The buffer needs its full size before Box paints the background, since Box writes straight
    // into it.
    image_.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    Box(0, 0, width, height, background);
}

// Fills columns x to x + w - 1 and rows y to y + h - 1, cut to the image. With x = -3 and w = 5
// only columns 0 and 1 are painted; a size of zero or less paints nothing.
void Plot::Box(int x, int y, int w, int h, Colour c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, image_.width), y1 = std::min(y + h, image_.height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            std::uint8_t* p =
                &image_.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(image_.width) +
                              static_cast<std::size_t>(px)) *
                             4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
}

// The outline lies inside the rectangle, so its far edges are at x + w - 1 and y + h - 1.
void Plot::Frame(int x, int y, int w, int h, Colour c) {
    Box(x, y, w, 1, c);
    Box(x, y + h - 1, w, 1, c);
    Box(x, y, 1, h, c);
    Box(x + w - 1, y, 1, h, c);
}

void Plot::Text(int x, int y, const std::string& text, Colour c, int scale) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* rows = RowsOf(text[i]);
        if (!rows) continue;
        // The position comes from the index, so a skipped character still takes up its cell. A
        // cell is five font pixels and a gap: at scale 2 the third character starts at x + 24.
        int gx = x + static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (rows[row * 6 + col] == '1') Box(gx + col * scale, y + row * scale, scale, scale, c);
    }
}

void Plot::Histogram(int x, int y, int w, int h, const std::string& title, const std::vector<double>& values,
                     double lo, double hi, int bins, double mark, Colour bar) {
    Text(x, y, title, Ink);
    int top = y + 24, bottom = y + h - 22;
    int left = x + 8, width = w - 16;
    // The frame sits one pixel outside the plot area, so the bars do not paint over it.
    Frame(left - 1, top - 1, width + 2, bottom - top + 2, Faint);
    // The code below divides by both hi - lo and bins. An empty range leaves just the title and
    // the frame.
    if (hi <= lo || bins <= 0) return;
    std::vector<int> counts(static_cast<std::size_t>(bins), 0);
    for (double v : values) {
        // From 0 to 80 in 40 bins, the value 41 gives 20.5 and lands in bin 20. A value equal to
        // hi gives 40, one past the end, and the clamp puts it in the last bin.
        int b = static_cast<int>((v - lo) / (hi - lo) * bins);
        counts[static_cast<std::size_t>(std::clamp(b, 0, bins - 1))] += 1;
    }
    // At least 1, so a histogram without values does not divide by zero.
    int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
    for (int b = 0; b < bins; ++b) {
        // Both edges are worked out from the bin number, so rounding does not add up across the
        // panel. With width 554 and 40 bins, bin 1 starts at 13 and bin 2 at 27, which leaves a
        // bar of 13 pixels and a gap of one.
        int bx = left + b * width / bins, bw = std::max(1, (b + 1) * width / bins - b * width / bins - 1);
        int bh = counts[static_cast<std::size_t>(b)] * (bottom - top) / most;
        Box(bx, bottom - bh, bw, bh, bar);
    }
    if (mark >= lo && mark <= hi) {
        int mx = left + static_cast<int>((mark - lo) / (hi - lo) * width);
        Box(mx, top, 2, bottom - top, Marker);
    }
    Text(left, bottom + 6, Number(lo), Ink);
    std::string end = Number(hi);
    Text(left + width - TextWidth(end), bottom + 6, end, Ink);
    std::string peak = "MAX " + std::to_string(most);
    Text(left + width - TextWidth(peak) - 4, top + 4, peak, Faint);
}

void Plot::Bars(int x, int y, int w, int h, const std::string& title,
                const std::vector<std::pair<std::string, int>>& counts, int total, Colour bar) {
    Text(x, y, title, Ink);
    int top = y + 24, rowHeight = 22;
    // Room for the 16 characters that labels are cut to below: 16 * 12 + 8 = 200 pixels.
    int labelWidth = TextWidth("MMMMMMMMMMMMMMMM") + 8;
    int barWidth = w - labelWidth - TextWidth(" 100%") - 8;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        int ry = top + static_cast<int>(i) * rowHeight;
        // Rows that do not fit whole are dropped, the later ones in the list: a panel 320 high
        // shows 13.
        if (ry + rowHeight > y + h) break;
        std::string label = counts[i].first.substr(0, 16);
        Text(x, ry + 3, label, Ink);
        double share = total > 0 ? static_cast<double>(counts[i].second) / total : 0;
        int bw = static_cast<int>(share * barWidth);
        // At least one pixel wide, so a tiny share still shows.
        Box(x + labelWidth, ry, std::max(bw, 1), rowHeight - 4, bar);
        // Where a third of the game overs would be: no piece or section should reach it.
        Box(x + labelWidth + barWidth / 3, ry, 1, rowHeight - 4, Marker);
        Text(x + labelWidth + bw + 6, ry + 3, Number(share * 100) + "%", Ink);
    }
}

} // namespace Velmora::Tools
