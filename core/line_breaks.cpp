// line_breaks.cpp: kinsoku, key names kept whole, phrase ends preferred.
#include "core/line_breaks.h"

#include <algorithm>

#include "core/text.h"

namespace yubisaki {

namespace {
struct Character {
    char32_t code;
    std::string_view bytes;
    int width;
};

// Marks that never start a line ...
constexpr std::u32string_view noLineStart =
    U"。、，．・：；？！゛゜ヽヾゝゞ々ー」』）〕］｝〉》】〙〗｡｣､･ﾞﾟぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ…‥〜～!?.,:;)]}%";
// ... and those that never end one.
constexpr std::u32string_view noLineEnd = U"「『（〔［｛〈《【〘〖｢([{";
// A phrase ends after these ...
constexpr std::u32string_view phraseEnds = U"、。，．！？!?」』）)…　 ";
// ... and a new one starts with these.
constexpr std::u32string_view phraseStarts = U"[［「『（(";

bool isIn(std::u32string_view set, char32_t code) { return set.find(code) != std::u32string_view::npos; }
bool isLatin(char32_t code) { return code > U' ' && code < 0x7F; }
bool isOpening(char32_t code) { return code == U'[' || code == U'［'; }
bool isClosing(char32_t code) { return code == U']' || code == U'］'; }

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') continue;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<Character> charactersOf(std::string_view line, const CharacterWidth& widthOf) {
    std::vector<Character> characters;
    while (!line.empty()) {
        const Utf8Start start = utf8Start(line);
        const bool sound = start.kind == Utf8Start::Kind::character;
        const std::size_t length = sound ? start.length : 1;
        const char32_t code = sound ? start.code : U'\uFFFD';
        characters.push_back({code, line.substr(0, length), std::max(widthOf(code), 0)});
        line.remove_prefix(length);
    }
    return characters;
}

// Which characters sit inside [ ] brackets of the line (the closing one
// included); a bracket left open to the end of the line binds nothing.
std::vector<bool> insideBrackets(const std::vector<Character>& characters) {
    std::vector<bool> inside(characters.size() + 1, false);
    std::size_t open = characters.size();
    for (std::size_t at = 0; at < characters.size(); ++at) {
        if (isOpening(characters[at].code) && open == characters.size()) open = at;
        if (isClosing(characters[at].code) && open < characters.size()) {
            std::fill(inside.begin() + static_cast<std::ptrdiff_t>(open) + 1,
                      inside.begin() + static_cast<std::ptrdiff_t>(at) + 1, true);
            open = characters.size();
        }
    }
    return inside;
}

class LineBreaker {
public:
    LineBreaker(std::vector<Character> characters) : characters_(std::move(characters)) {
        inside_ = insideBrackets(characters_);
    }

    // Whether a line may break between characters at - 1 and at.
    bool mayBreakBefore(std::size_t at) const {
        const char32_t before = characters_[at - 1].code, after = characters_[at].code;
        if (isIn(noLineStart, after) || isIn(noLineEnd, before)) return false;
        if (isLatin(before) && isLatin(after)) return false;  // inside a Latin word
        return !inside_[at];                                  // not inside a bracketed key name
    }

    // Whether a phrase ends there: a line reads best broken at such a place.
    bool phraseEndsBefore(std::size_t at) const {
        const char32_t before = characters_[at - 1].code, after = characters_[at].code;
        const bool dotsEnd = before == U'.' && after != U'.';
        return mayBreakBefore(at) && (isIn(phraseEnds, before) || dotsEnd || isIn(phraseStarts, after));
    }

    void wrap(int width, std::vector<std::string>& lines) const {
        const std::size_t count = characters_.size();
        std::size_t start = 0;
        for (;;) {
            std::size_t end = start;
            int used = 0;
            while (end < count && (used + characters_[end].width <= width || end == start))
                used += characters_[end++].width;
            if (end == count) {
                lines.push_back(join(start, end));
                return;
            }
            const std::size_t cut = breakIn(start, end, width);
            lines.push_back(join(start, cut));
            start = cut;
        }
    }

private:
    // Where a line that holds [start, end) and no more breaks.
    std::size_t breakIn(std::size_t start, std::size_t end, int width) const {
        std::size_t allowed = end;
        while (allowed > start + 1 && !mayBreakBefore(allowed)) --allowed;
        if (allowed == start + 1 && !mayBreakBefore(allowed)) return end;  // no place allowed: cut where full
        int used = 0;
        for (std::size_t at = start; at < allowed; ++at) used += characters_[at].width;
        for (std::size_t at = allowed; at > start; --at) {
            if (used * 5 < width * 3) break;
            if (phraseEndsBefore(at)) return at;
            used -= characters_[at - 1].width;
        }
        return allowed;
    }

    std::string join(std::size_t from, std::size_t to) const {
        std::string text;
        for (std::size_t at = from; at < to; ++at) text.append(characters_[at].bytes);
        return text;
    }

    std::vector<Character> characters_;
    std::vector<bool> inside_;
};
}  // namespace

std::vector<std::string> wrapLines(std::string_view text, int width, const CharacterWidth& widthOf) {
    width = std::max(width, 1);
    std::vector<std::string> lines;
    for (const std::string_view line : splitLines(text)) LineBreaker(charactersOf(line, widthOf)).wrap(width, lines);
    return lines;
}

}  // namespace yubisaki
