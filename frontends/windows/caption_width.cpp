// caption_width.cpp: the caption's text measured in the system's caption font.
#include "frontends/windows/caption_width.h"

#include "core/windows_api.h"
#include "frontends/windows/box_font.h"

namespace yubisaki {

int widthForCaption(const std::wstring& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC screen = GetDC(nullptr);
    SIZE extent{0, 0};
    if (screen && font) {
        // Where the caption font has no Japanese glyphs the host draws the
        // caption in a face that has them; measured in that, not in squares.
        const HFONT japanese = japaneseFontFor(screen, font, metrics.lfCaptionFont, caption);
        HGDIOBJ previous = SelectObject(screen, japanese ? japanese : font);
        GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
        SelectObject(screen, previous);
        if (japanese) DeleteObject(japanese);
    }
    if (screen) ReleaseDC(nullptr, screen);
    if (font) DeleteObject(font);
    const int border = GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    return extent.cx + GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE) + 2 * border + 24;
}

}  // namespace yubisaki
