#pragma once
// What a painter draws, as a list of simple items in pixels from the top
// left corner of the canvas. The GUI replays the list in order; tests read it.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kavro {

// Colours as the table stores them: red + 256 x green + 65536 x blue.
inline constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline constexpr int redOf(std::int32_t c) { return c & 0xFF; }
inline constexpr int greenOf(std::int32_t c) { return (c >> 8) & 0xFF; }
inline constexpr int blueOf(std::int32_t c) { return (c >> 16) & 0xFF; }

enum class LineStyle { Solid, Dash, DashDot, DashDotDot, Dot };

// How an item combines with what lies under it. Mask tints (each pixel
// becomes the item's colour AND the pixel there, so black text stays
// black); Invert flips the pixels; NotXor is NOT (colour XOR pixel).
enum class DrawMode { Copy, Mask, Invert, NotXor };

// One line of text in the canvas font; the text is Windows-1250 bytes.
// Opaque text fills its character cells with the background first. With a
// pitch, character i stands at x + i * pitch whatever the font's own
// advance, so glyphs, separators and hit tests share one grid.
struct TextRun {
    int x = 0;
    int y = 0;  // top of the text line
    std::string text;
    std::int32_t colour = 0;
    bool bold = false;
    bool opaque = true;
    int pitch = 0;  // 0: the font's own advance
    double fontScale = 1;  // size relative to the canvas font (1: the canvas font itself)
    // Width of the glyphs relative to the canvas font's; 0: as fontScale.
    // Less than fontScale squeezes the glyphs across (into a narrow grid).
    double widthScale = 0;
};

struct LineItem {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t colour = 0;
    LineStyle style = LineStyle::Solid;
    DrawMode mode = DrawMode::Copy;
};

struct FilledRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // x2, y2 excluded
    std::int32_t colour = 0;
    DrawMode mode = DrawMode::Copy;
};

using DisplayItem = std::variant<TextRun, LineItem, FilledRect>;

struct DisplayList {
    int width = 0;
    int height = 0;
    std::int32_t background = rgb(255, 255, 255);
    std::string fontName;
    double fontSize = 0;
    bool fontBold = false;
    std::vector<DisplayItem> items;

    void clear() { items.clear(); }
    // Text on the table's character grid (pitch 0 uses the font's advance).
    void text(int x, int y, std::string t, std::int32_t colour, bool bold, int pitch = 0) {
        items.emplace_back(TextRun{x, y, std::move(t), colour, bold, true, pitch});
    }
    void line(int x1, int y1, int x2, int y2, std::int32_t colour, LineStyle style, DrawMode mode) {
        items.emplace_back(LineItem{x1, y1, x2, y2, colour, style, mode});
    }
    void rect(int x1, int y1, int x2, int y2, std::int32_t colour, DrawMode mode) {
        items.emplace_back(FilledRect{x1, y1, x2, y2, colour, mode});
    }
};

// Size of the canvas and the metrics of its font, in pixels. The GUI
// measures them; the painter and the hit tests read them. Horizontal
// distances come from charWidth, vertical ones from rowHeight.
struct CanvasMetrics {
    int width = 800;
    int height = 600;
    int charWidth = 8;   // one relevé column: the font's advance, rounded
    int rowHeight = 10;  // row pitch: the font's whole text height
};

}  // namespace kavro
