// screen_geometry.cpp: twips to pixels, and where boxes open.
#include "frontends/windows/screen_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

namespace yubisaki {

int twipsToPixels(int twips, int dotsPerInch) {
    const std::int64_t scaled = static_cast<std::int64_t>(twips) * dotsPerInch;
    // Round half away from zero, as MulDiv does, so negative positions mirror positive ones.
    const std::int64_t rounded = scaled >= 0 ? (scaled + 720) / 1440 : -((-scaled + 720) / 1440);
    return static_cast<int>(rounded);
}

PixelRect outerRect(Geometry twips, int dotsPerInch, int frameHeight) {
    return PixelRect{twipsToPixels(twips.left, dotsPerInch), twipsToPixels(twips.top, dotsPerInch),
                     std::max(twipsToPixels(twips.width, dotsPerInch), 0),
                     std::max(twipsToPixels(twips.height, dotsPerInch), frameHeight)};
}

PixelRect keptOnScreen(PixelRect window, PixelRect work) {
    const auto kept = [](int start, int length, int low, int room) {
        return std::max(low, std::min(start, low + room - length));
    };
    window.left = kept(window.left, window.width, work.left, work.width);
    window.top = kept(window.top, window.height, work.top, work.height);
    return window;
}

PixelRect placedClearOf(PixelRect box, PixelRect bar, PixelRect work) {
    const int barRight = bar.left + bar.width;
    const int barBottom = bar.top + bar.height;
    // Above or below, centred on the bar; beside it, level with its top.
    const int centredLeft = bar.left + (bar.width - box.width) / 2;
    if (barBottom + box.height <= work.top + work.height)
        return keptOnScreen({centredLeft, barBottom, box.width, box.height}, work);
    if (bar.top - box.height >= work.top)
        return keptOnScreen({centredLeft, bar.top - box.height, box.width, box.height}, work);
    if (barRight + box.width <= work.left + work.width)
        return keptOnScreen({barRight, bar.top, box.width, box.height}, work);
    if (bar.left - box.width >= work.left)
        return keptOnScreen({bar.left - box.width, bar.top, box.width, box.height}, work);
    return keptOnScreen(box, work);
}

namespace {
constexpr int centringSlack = 12;
}  // namespace

BoxLayout relaidOut(const BoxLayout& box, int textWidth, int textHeight, int leastWidth) {
    const int textRightMargin = box.clientWidth - (box.text.left + box.text.width);
    const int buttonsLeftMargin = box.buttons.left;
    const int buttonsRightMargin = box.clientWidth - (box.buttons.left + box.buttons.width);
    // Wine centres the row on the outer width, a few pixels off the client's.
    const bool centred = std::abs(buttonsLeftMargin - buttonsRightMargin) <= centringSlack;
    const int buttonsNeed = box.buttons.width + (centred ? 2 * std::min(buttonsLeftMargin, buttonsRightMargin)
                                                         : buttonsLeftMargin + buttonsRightMargin);
    BoxLayout laid = box;
    laid.clientWidth = std::max({box.text.left + textWidth + textRightMargin, buttonsNeed, leastWidth});
    laid.clientHeight = box.clientHeight + textHeight - box.text.height;
    laid.text.width = textWidth;
    laid.text.height = textHeight;
    laid.buttons.top = box.buttons.top + textHeight - box.text.height;
    laid.buttons.left = centred ? (laid.clientWidth - box.buttons.width) / 2
                                : laid.clientWidth - buttonsRightMargin - box.buttons.width;
    return laid;
}

}  // namespace yubisaki
