// canvas.h: the cells of one frame, and the bytes that turn the terminal's last frame into the next.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/screen_layout.h"

namespace yubisaki::terminal {

// How a cell looks; the screen maps each look to the terminal's attributes.
enum class Look : std::uint8_t { plain, bar, inactiveBar, closeBox, focused, heading, marked, record, count };

// One cell: the UTF-8 bytes of its glyph (none: the right half of a wide glyph).
struct Cell {
    std::array<char, 4> bytes{' '};
    std::uint8_t length = 1;
    std::uint8_t width = 1;
    Look look = Look::plain;
    // Terminals disagree on its width (ambiguous, or an emoji): the next glyph is placed by an explicit move.
    bool uncertain = false;
    std::string_view glyph() const { return {bytes.data(), length}; }
    bool continues() const { return length == 0; }
    void set(std::string_view glyph, int glyphWidth, bool uncertainWidth = false) {
        uncertain = uncertainWidth;
        length = static_cast<std::uint8_t>(std::min<std::size_t>(glyph.size(), bytes.size()));
        std::copy_n(glyph.begin(), length, bytes.begin());
        width = static_cast<std::uint8_t>(glyphWidth);
    }
    bool operator==(const Cell& other) const {
        return glyph() == other.glyph() && width == other.width && look == other.look;
    }
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int rows, int columns, AmbiguousWidth ambiguous);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    AmbiguousWidth ambiguous() const { return ambiguous_; }
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

    // Writes a text from a column, cut before `endColumn` and the right edge;
    // returns the column after it.
    int put(int row, int column, std::string_view text, Look look, int endColumn = 1 << 30);
    void fill(int row, int column, int width, Look look);
    // The text of a row, wide glyphs once, for tests.
    std::string rowText(int row) const;

    bool operator==(const Canvas&) const = default;

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }
    void clearGlyphAt(int row, int column);

    int rows_ = 0;
    int columns_ = 0;
    AmbiguousWidth ambiguous_ = AmbiguousWidth::Narrow;
    std::vector<Cell> cells_;
};

// The attributes (SGR) each look is drawn with.
struct LookCodes {
    std::string codes[static_cast<int>(Look::count)];
    const std::string& of(Look look) const { return codes[static_cast<int>(look)]; }
};

// The bytes that bring a terminal showing `shown` to `next`: the rows that
// changed, each erased and written again, blanks skipped by moves. Every
// glyph whose width terminals disagree on is followed by an explicit move,
// so that the next one lands in its column however wide the terminal draws it. A canvas of another size (or an empty one) starts
// from a cleared screen. The bottom right cell is never written, so the
// screen never scrolls.
std::string frameUpdate(const Canvas& shown, const Canvas& next, const LookCodes& looks);

}  // namespace yubisaki::terminal
