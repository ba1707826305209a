// box_font.cpp: glyph checks, a Japanese face for the box, and the box laid out again for it.
#include "frontends/windows/box_font.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_breaks.h"
#include "core/text.h"
#include "core/wide_text.h"
#include "frontends/windows/caption_width.h"
#include "frontends/windows/screen_geometry.h"

namespace yubisaki {

namespace {
constexpr std::array<const wchar_t*, 3> preferredFaces{L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic"};
// A host that frames a box as a window of its own (openbox under Wine)
// shortens a box's title with this much less room ("成績" and "記録更新"
// seen cut): a box needs more than a window for the same caption.
constexpr int boxTitleSlack = 16;
// The longest line of a box's text, in pixels, as a dialog would show it.
constexpr int readableLine = 480;
constexpr wchar_t fontLinkKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";

// The box's text control and its buttons.
struct BoxParts {
    HWND text = nullptr;
    std::vector<HWND> buttons;
};

bool hasClass(HWND window, std::wstring_view name) {
    wchar_t found[32]{};
    const int length = GetClassNameW(window, found, 32);
    return length > 0 &&
           CompareStringOrdinal(found, length, name.data(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

BOOL CALLBACK notePart(HWND child, LPARAM found) {
    auto& parts = *reinterpret_cast<BoxParts*>(found);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    // The box may keep the buttons of other kinds, hidden.
    if (!(style & WS_VISIBLE)) return TRUE;
    if (hasClass(child, L"Button")) {
        parts.buttons.push_back(child);
    } else if (hasClass(child, L"Static") && (style & SS_TYPEMASK) != SS_ICON &&
               (!parts.text || GetWindowTextLengthW(child) > GetWindowTextLengthW(parts.text))) {
        parts.text = child;  // the box's message: the static with the most text
    }
    return TRUE;
}

BoxParts partsOf(HWND box) {
    BoxParts parts;
    EnumChildWindows(box, &notePart, reinterpret_cast<LPARAM>(&parts));
    return parts;
}

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(std::max(GetWindowTextW(window, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

// Everything the box shows in its font: its text and its buttons' texts.
std::wstring shownTexts(const BoxParts& parts) {
    std::wstring all = parts.text ? textOf(parts.text) : L"";
    for (HWND button : parts.buttons) all += textOf(button);
    return all;
}

// Whether `font` has a glyph for every visible character of `text` (line
// ends, blanks and the halves of a surrogate pair are not asked about).
bool fontHasGlyphs(HDC dc, HFONT font, std::wstring_view text) {
    std::wstring visible;
    for (wchar_t c : text)
        if (c > L' ' && (c < 0xD800 || c > 0xDFFF)) visible += c;
    if (visible.empty()) return true;
    std::vector<WORD> glyphs(visible.size());
    const HGDIOBJ previous = SelectObject(dc, font);
    const DWORD done = GetGlyphIndicesW(dc, visible.c_str(), static_cast<int>(visible.size()), glyphs.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    return done != GDI_ERROR && std::none_of(glyphs.begin(), glyphs.end(), [](WORD glyph) { return glyph == 0xFFFF; });
}

int CALLBACK noteFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    // Faces beginning with @ are the vertical forms of a face.
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(found)->emplace_back(font->lfFaceName);
    return 1;
}

// The installed faces with `charset`, only `face` when one is named.
std::vector<std::wstring> facesWith(HDC dc, BYTE charset, const wchar_t* face = L"") {
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    std::vector<std::wstring> faces;
    EnumFontFamiliesExW(dc, &wanted, &noteFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

// The faces the system draws characters from that `face` lacks: the
// entries "FILE,FACE[,...]" of its font link, whose faces are installed.
std::vector<std::wstring> readLinkedFaces(HDC dc, const wchar_t* face) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, fontLinkKey, face, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return {};
    std::wstring entries(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, fontLinkKey, face, RRF_RT_REG_MULTI_SZ, nullptr, entries.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    std::vector<std::wstring> faces;
    for (std::size_t at = 0; at < entries.size() && entries[at] != L'\0';) {
        const std::wstring entry(entries.c_str() + at);
        at += entry.size() + 1;
        const auto comma = entry.find(L',');
        if (comma == std::wstring::npos) continue;  // a file alone names no face
        const std::wstring linked = entry.substr(comma + 1, entry.find(L',', comma + 1) - comma - 1);
        if (!facesWith(dc, DEFAULT_CHARSET, linked.c_str()).empty()) faces.push_back(linked);
    }
    return faces;
}

// The font links and the installed faces are read once a run: a caption
// is measured on every tick that changes it.
const std::vector<std::wstring>& linkedFaces(HDC dc, const wchar_t* face) {
    static std::map<std::wstring, std::vector<std::wstring>> known;
    auto found = known.find(face);
    if (found == known.end()) found = known.emplace(face, readLinkedFaces(dc, face)).first;
    return found->second;
}

// The Japanese faces installed, the preferred ones first.
const std::vector<std::wstring>& japaneseFaces(HDC dc) {
    static const std::vector<std::wstring> faces = [dc] {
        std::vector<std::wstring> found;
        for (const wchar_t* face : preferredFaces)
            if (!facesWith(dc, DEFAULT_CHARSET, face).empty()) found.emplace_back(face);
        const std::vector<std::wstring> shiftJis = facesWith(dc, SHIFTJIS_CHARSET);
        found.insert(found.end(), shiftJis.begin(), shiftJis.end());
        return found;
    }();
    return faces;
}

HFONT fontLike(const LOGFONTW& model, const std::wstring& face, BYTE charset) {
    LOGFONTW wanted = model;
    wanted.lfCharSet = charset;
    lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&wanted);
}

// Whether the system draws `text` in `font`: from the font itself, or
// from a face linked to it that has all of it.
bool drawsText(HDC dc, HFONT font, const LOGFONTW& model, std::wstring_view text) {
    if (fontHasGlyphs(dc, font, text)) return true;
    for (const std::wstring& linked : linkedFaces(dc, model.lfFaceName)) {
        const HFONT candidate = fontLike(model, linked, DEFAULT_CHARSET);
        const bool draws = candidate && fontHasGlyphs(dc, candidate, text);
        if (candidate) DeleteObject(candidate);
        if (draws) return true;
    }
    return false;
}

// A font the size and weight of `model` in a face that has every glyph of `text`, or nullptr.
HFONT japaneseFontLike(HDC dc, const LOGFONTW& model, std::wstring_view text) {
    for (const std::wstring& face : japaneseFaces(dc)) {
        const HFONT font = fontLike(model, face, SHIFTJIS_CHARSET);
        if (font && fontHasGlyphs(dc, font, text)) return font;
        if (font) DeleteObject(font);
    }
    return nullptr;
}

PixelRect clientRectOf(HWND child, HWND box) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// How the text control draws: word-wrapped, tabs expanded, & as itself if it says so.
UINT drawFormatOf(HWND text) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(text, GWL_STYLE));
    return DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0u);
}

// The size `text` takes in `font`, its lines wrapped at `wrapWidth`.
SIZE textSize(HDC dc, HFONT font, const std::wstring& text, int wrapWidth, UINT format) {
    RECT rect{0, 0, std::max(wrapWidth, 1), 0};
    const HGDIOBJ previous = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | format);
    SelectObject(dc, previous);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The width of the longest line of `text` in `font`, unwrapped.
int longestLine(HDC dc, HFONT font, const std::wstring& text, UINT format) {
    int widest = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (!line.empty()) {
            RECT rect{0, 0, 1, 0};
            const HGDIOBJ previous = SelectObject(dc, font);
            DrawTextW(dc, line.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | (format & ~UINT{DT_WORDBREAK}));
            SelectObject(dc, previous);
            widest = std::max(widest, static_cast<int>(rect.right - rect.left));
        }
        start = end + 1;
    }
    return widest;
}

std::string utf8FromWide(std::wstring_view text) {
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// `text` in lines no wider than `width` in `font`, broken by the system's
// one line-breaking rule (never inside a key name such as [Zキー]), the
// lines joined by CR LF as the box's text control shows them.
std::wstring wrappedText(HDC dc, HFONT font, const std::wstring& text, int width) {
    const HGDIOBJ previous = SelectObject(dc, font);
    std::map<char32_t, int> widths;
    const auto widthOf = [&](char32_t code) {
        auto found = widths.find(code);
        if (found != widths.end()) return found->second;
        std::string utf8;
        appendUtf8(utf8, code);
        const std::wstring character = wideFromUtf8(utf8);
        SIZE size{};
        GetTextExtentPoint32W(dc, character.c_str(), static_cast<int>(character.size()), &size);
        return widths.emplace(code, static_cast<int>(size.cx)).first->second;
    };
    std::wstring wrapped;
    for (const std::string& line : wrapLines(utf8FromWide(text), width, widthOf))
        wrapped += wideFromUtf8(line) + L"\r\n";
    SelectObject(dc, previous);
    if (wrapped.size() >= 2) wrapped.resize(wrapped.size() - 2);
    return wrapped;
}

// The box sized for its text in `font` (one line per line of the text where
// that fits in the screen's width, wrapped by the system's rule where it
// does not) and at least `leastWidth` wide outside.
void layOutFor(HWND box, const BoxParts& parts, HDC dc, HFONT font, int workWidth, int leastWidth) {
    RECT client{};
    RECT outer{};
    if (!parts.text || parts.buttons.empty() || !GetClientRect(box, &client) || !GetWindowRect(box, &outer)) return;
    BoxLayout layout{client.right, client.bottom, clientRectOf(parts.text, box), {}};
    RECT row = {0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    for (HWND button : parts.buttons) {
        const PixelRect at = clientRectOf(button, box);
        row = {std::min<LONG>(row.left, at.left), std::min<LONG>(row.top, at.top),
               std::max<LONG>(row.right, at.left + at.width), std::max<LONG>(row.bottom, at.top + at.height)};
    }
    layout.buttons = {row.left, row.top, row.right - row.left, row.bottom - row.top};
    const UINT format = drawFormatOf(parts.text);
    // Lines of a readable length, and three quarters of the screen at most,
    // less what is around the text. Not the system's width: it may have
    // taken a Japanese line without blanks as one word as wide as the screen.
    const int around = (outer.right - outer.left) - layout.text.width;
    const int widest = std::max(std::min(workWidth * 3 / 4 - around, readableLine), 80);
    // The lines are ours: sized to the longest, the control breaks none again.
    const std::wstring text = wrappedText(dc, font, textOf(parts.text), widest);
    SetWindowTextW(parts.text, text.c_str());
    const SIZE wrapped = textSize(dc, font, text, longestLine(dc, font, text, format), format);
    const int frameWidth = (outer.right - outer.left) - layout.clientWidth;
    const BoxLayout laid = relaidOut(layout, static_cast<int>(wrapped.cx), static_cast<int>(wrapped.cy),
                                     std::min(leastWidth, workWidth) - frameWidth);
    SetWindowPos(parts.text, nullptr, laid.text.left, laid.text.top, laid.text.width, laid.text.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND button : parts.buttons) {
        const PixelRect at = clientRectOf(button, box);
        SetWindowPos(button, nullptr, at.left + laid.buttons.left - layout.buttons.left,
                     at.top + laid.buttons.top - layout.buttons.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(box, nullptr, 0, 0, (outer.right - outer.left) + laid.clientWidth - layout.clientWidth,
                 (outer.bottom - outer.top) + laid.clientHeight - layout.clientHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT fontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

// Whether `window`'s text shows whole in its client area, in its font.
bool showsWhole(HWND window, HDC dc, UINT format) {
    RECT client{};
    GetClientRect(window, &client);
    const HFONT font = fontOf(window);
    const SIZE needed = textSize(dc, font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), textOf(window),
                                 format & DT_WORDBREAK ? client.right : 0, format);
    return needed.cx <= client.right && needed.cy <= client.bottom;
}
}  // namespace

HFONT japaneseFontFor(HDC dc, HFONT font, const LOGFONTW& model, std::wstring_view text) {
    return drawsText(dc, font, model, text) ? nullptr : japaneseFontLike(dc, model, text);
}

HFONT fitBox(HWND box, int workWidth) {
    const BoxParts parts = partsOf(box);
    const HFONT current = parts.text ? fontOf(parts.text) : nullptr;
    LOGFONTW model{};
    if (!current || !GetObjectW(current, sizeof model, &model)) return nullptr;
    const HDC dc = GetDC(box);
    if (!dc) return nullptr;
    const std::wstring shown = shownTexts(parts);
    const HFONT given = japaneseFontFor(dc, current, model, shown);
    if (given) {
        SendMessageW(parts.text, WM_SETFONT, reinterpret_cast<WPARAM>(given), TRUE);
        for (HWND button : parts.buttons) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(given), TRUE);
    }
    // Laid out again in every case: the system breaks a Japanese line
    // anywhere, and leaves a box with a short text too narrow for its title
    // (a Japanese system too: "成績" not shown, "スタッフ" cut to "ス…").
    layOutFor(box, parts, dc, given ? given : current, workWidth, widthForCaption(textOf(box)) + boxTitleSlack);
    ReleaseDC(box, dc);
    return given;
}

void appendUtf8Line(const std::wstring& path, const std::wstring& line) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), bytes, nullptr, nullptr);
    utf8 += '\n';
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
}

void reportBoxForTests(HWND box) {
    wchar_t path[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(L"YUBISAKI_BOX_REPORT", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const BoxParts parts = partsOf(box);
    const HDC dc = GetDC(box);
    if (!dc) return;
    bool glyphs = parts.text != nullptr;
    bool whole = parts.text && showsWhole(parts.text, dc, drawFormatOf(parts.text));
    std::vector<HWND> shown{parts.text};
    shown.insert(shown.end(), parts.buttons.begin(), parts.buttons.end());
    for (HWND part : shown) {
        if (!part) continue;
        const HFONT font = fontOf(part);
        LOGFONTW model{};
        glyphs = glyphs && font && GetObjectW(font, sizeof model, &model) && drawsText(dc, font, model, textOf(part));
    }
    for (HWND button : parts.buttons) whole = whole && showsWhole(button, dc, DT_SINGLELINE);
    ReleaseDC(box, dc);
    // The lines are the program's when each fits the control unbroken (the
    // system breaks a Japanese line anywhere); a key name ("[Zキー・Xキー]")
    // broken over two of them leaves a line with a bracket open.
    bool keysWhole = true;
    const std::wstring text = parts.text ? textOf(parts.text) : L"";
    RECT client{};
    if (parts.text) GetClientRect(parts.text, &client);
    const HDC textDc = parts.text ? GetDC(parts.text) : nullptr;
    const HFONT textFont = parts.text ? fontOf(parts.text) : nullptr;
    for (std::size_t start = 0; start <= text.size() && textDc && textFont;) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        keysWhole =
            keysWhole && std::count(line.begin(), line.end(), L'[') == std::count(line.begin(), line.end(), L']');
        keysWhole = keysWhole && longestLine(textDc, textFont, line, DT_EXPANDTABS | DT_NOPREFIX) <= client.right;
        start = end + 1;
    }
    if (textDc) ReleaseDC(parts.text, textDc);
    RECT outer{};
    GetWindowRect(box, &outer);
    const bool titleRoom = outer.right - outer.left >= widthForCaption(textOf(box));
    appendUtf8Line(path, textOf(box) + L"\t" + (glyphs ? L"glyphs" : L"missing") + L"\t" +
                             (whole ? L"whole" : L"clipped") + L"\t" + (keysWhole ? L"keys-whole" : L"key-broken") +
                             L"\t" + (titleRoom ? L"title-room" : L"title-cut"));
}

}  // namespace yubisaki
