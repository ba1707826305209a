// canvas.cpp: cells by display width, and the row-by-row update of a terminal.
#include "frontends/terminal/canvas.h"

#include <algorithm>
#include <optional>

namespace yubisaki::terminal {

Canvas::Canvas(int rows, int columns, AmbiguousWidth ambiguous)
    : rows_(std::max(rows, 0)),
      columns_(std::max(columns, 0)),
      ambiguous_(ambiguous),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {}

void Canvas::clearGlyphAt(int row, int column) {
    // A wide glyph partly overwritten goes whole: half a glyph cannot be shown.
    int start = column;
    while (start > 0 && cells_[index(row, start)].continues()) --start;
    const int width = cells_[index(row, start)].width;
    for (int at = start; at < std::min(start + std::max(width, 1), columns_); ++at) cells_[index(row, at)].set(" ", 1);
}

int Canvas::put(int row, int column, std::string_view text, Look look, int endColumn) {
    endColumn = std::min(endColumn, columns_);
    if (row < 0 || row >= rows_ || column < 0) return column;
    for (const Glyph& glyph : glyphsOf(text, ambiguous_)) {
        if (column + glyph.width > endColumn) break;
        for (int at = column; at < column + glyph.width; ++at) clearGlyphAt(row, at);
        Cell& first = cells_[index(row, column)];
        first.set(glyph.bytes, glyph.width, isAmbiguous(glyph.code) || glyph.code >= 0x1F000);
        first.look = look;
        for (int at = column + 1; at < column + glyph.width; ++at) {
            Cell& rest = cells_[index(row, at)];
            rest.set("", 0);
            rest.look = look;
        }
        column += glyph.width;
    }
    return column;
}

void Canvas::fill(int row, int column, int width, Look look) {
    if (width > 0) put(row, column, std::string(static_cast<std::size_t>(width), ' '), look, column + width);
}

std::string Canvas::rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) text += at(row, column).glyph();
    return text;
}

namespace {
void moveTo(std::string& out, int row, int column) {
    out.append("\x1b[").append(std::to_string(row + 1)).append(";").append(std::to_string(column + 1)).append("H");
}

bool isBlank(const Cell& cell) { return cell.glyph() == " " && cell.look == Look::plain; }

void writeRow(std::string& out, const Canvas& next, int row, const LookCodes& looks) {
    // The bottom row stops one short of the corner, where a terminal would scroll.
    const int end = next.columns() - (row == next.rows() - 1 ? 1 : 0);
    moveTo(out, row, 0);
    out += "\x1b[2K";
    std::optional<Look> current;
    // Coloured stretches first as blanks: a terminal that draws an uncertain
    // glyph narrower than its place leaves the rest coloured, not a hole.
    for (int column = 0; column < end; ++column) {
        const Cell& cell = next.at(row, column);
        if (!cell.continues() || column == 0 || !next.at(row, column - 1).uncertain || cell.look == Look::plain)
            continue;
        moveTo(out, row, column);
        if (current != cell.look) {
            out += looks.of(cell.look);
            current = cell.look;
        }
        out += ' ';
    }
    bool placed = false;  // whether the cursor is where this cell starts
    for (int column = 0; column < end; ++column) {
        const Cell& cell = next.at(row, column);
        if (cell.continues()) continue;
        if (column + cell.width > end) break;
        if (isBlank(cell)) {
            placed = false;
            continue;
        }
        if (!placed) moveTo(out, row, column);
        if (current != cell.look) {
            out += looks.of(cell.look);
            current = cell.look;
        }
        out += cell.glyph();
        placed = !cell.uncertain;
    }
    if (current && current != Look::plain) out += looks.of(Look::plain);
}
}  // namespace

std::string frameUpdate(const Canvas& shown, const Canvas& next, const LookCodes& looks) {
    std::string out;
    const bool fresh =
        shown.rows() != next.rows() || shown.columns() != next.columns() || shown.ambiguous() != next.ambiguous();
    if (fresh) out += looks.of(Look::plain) + "\x1b[H\x1b[2J";
    for (int row = 0; row < next.rows(); ++row) {
        bool same = !fresh;
        for (int column = 0; same && column < next.columns(); ++column)
            same = shown.at(row, column) == next.at(row, column);
        if (same) continue;
        bool empty = true;
        for (int column = 0; empty && column < next.columns(); ++column) empty = isBlank(next.at(row, column));
        if (fresh && empty) continue;  // cleared already
        writeRow(out, next, row, looks);
    }
    return out;
}

}  // namespace yubisaki::terminal
