// caption_width.cpp: the caption's text measured in the system's caption font.
#include "frontends/windows/caption_width.h"

#include "core/windows_api.h"
#include "frontends/windows/box_font.h"

namespace yubisaki {

namespace {

// The caption's text in the caption font, in pixels; 0 when the system does not say.
int textWidth(const std::wstring& caption) {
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
    return extent.cx;
}

// What the bar takes beside its caption: the icon, the buttons and the borders.
int frameWidth() {
    const int border = GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    return GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE) + 2 * border;
}

}  // namespace

int widthForCaption(const std::wstring& caption) { return textWidth(caption) + frameWidth() + 24; }

void reportCaptionForTests(const std::wstring& what, const std::wstring& caption, int outerWidth) {
    wchar_t path[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(L"YUBISAKI_CAPTION_REPORT", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const int width = textWidth(caption);
    const int room = outerWidth - frameWidth();
    appendUtf8Line(path, what + L"\t" + caption + L"\t" + std::to_wstring(width) + L"\t" + std::to_wstring(room) +
                             L"\t" + (width <= room ? L"whole" : L"cut"));
}

bool captionReportAsked() { return GetEnvironmentVariableW(L"YUBISAKI_CAPTION_REPORT", nullptr, 0) != 0; }

void reportCaptionForTests(HWND window, const std::wstring& what, const std::wstring& caption) {
    RECT outer{};
    if (!captionReportAsked() || !GetWindowRect(window, &outer)) return;
    reportCaptionForTests(what, caption, outer.right - outer.left);
}

}  // namespace yubisaki
