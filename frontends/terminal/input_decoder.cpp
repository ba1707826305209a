// input_decoder.cpp: framing of terminal input (UTF-8, CSI, SS3, mouse) and the meaning of each piece.
#include "frontends/terminal/input_decoder.h"

#include <algorithm>
#include <array>

#include "core/text.h"
#include "frontends/terminal/terminal_keys.h"

namespace yubisaki::terminal {

namespace {
constexpr char escape = '\x1b';
constexpr std::string_view pasteStart = "\x1b[200~", pasteEnd = "\x1b[201~";
constexpr int absent = -1;
constexpr std::size_t mostFields = 16;
constexpr int largestNumber = 0x10FFFF;  // larger numbers are clamped: they name nothing
constexpr int mostModifiers = 255;       // shift, alt, control, super, hyper, meta, two locks

using Event = InputEvent;
using Kind = InputEvent::Kind;

// The numbers of a CSI sequence: fields split by ';', sub-fields by ':'.
struct Fields {
    std::array<std::array<int, 4>, mostFields> values{};
    std::size_t count = 0;

    int at(std::size_t field, std::size_t sub = 0, int fallback = absent) const {
        if (field >= count || values[field][sub] == absent) return fallback;
        return values[field][sub];
    }
};

bool parseFields(std::string_view text, Fields& fields) {
    for (auto& field : fields.values) field.fill(absent);
    fields.count = 1;
    std::size_t sub = 0;
    for (const char c : text) {
        if (c == ';') {
            if (++fields.count > mostFields) return false;
            sub = 0;
        } else if (c == ':') {
            if (++sub >= fields.values[0].size()) return false;
        } else if (c >= '0' && c <= '9') {
            int& value = fields.values[fields.count - 1][sub];
            value = value == absent ? 0 : value;
            value = value > largestNumber ? value : value * 10 + (c - '0');
        } else {
            return false;
        }
    }
    return true;
}

Event keyEvent(const Key& key, KeyAction action) {
    Event event;
    event.action = action;
    event.code = key.code;
    event.shift = key.shift;
    event.character = key.character;
    return event;
}

Event ofKind(Kind kind) {
    Event event;
    event.kind = kind;
    return event;
}

// Event type of the kitty protocol (1 press, 2 repeat, 3 release); none given: the default.
std::optional<KeyAction> actionOf(int eventType, KeyAction byDefault) {
    switch (eventType) {
        case absent:
            return byDefault;
        case 1:
            return KeyAction::Press;
        case 2:
            return KeyAction::Repeat;
        case 3:
            return KeyAction::Release;
        default:
            return std::nullopt;
    }
}

bool isLetter(int c) { return c >= 'a' && c <= 'z'; }

// The key a Unicode number names: one we know, or a letter of another
// layout, played as the key of the base layout if that is one we know.
std::optional<Key> keyOfNumber(const Fields& fields, int number) {
    std::optional<Key> key = number >= 57344 ? keyOfKittyNumber(number) : keyOfCharacter(number);
    const bool privateUse = number >= 0xE000 && number <= 0xF8FF;  // keys we do not know
    if (key || number <= 127 || number > largestNumber || privateUse) return key;
    const int base = fields.at(0, 2);
    std::optional<Key> baseKey = base > 32 && base < 127 ? keyOfCharacter(base) : std::nullopt;
    return Key{baseKey ? baseKey->code : std::nullopt, 0, number};
}

// What a printable key types with its modifiers: Ctrl and a letter its
// control character, Alt, Super or Ctrl otherwise nothing; else the text
// the terminal reports, the shifted key, or the letter in the case that
// Shift and Caps Lock make.
std::optional<int> typedCharacter(const Fields& fields, int number, int modifiers) {
    const bool shift = modifiers & 1, alt = modifiers & 2, control = modifiers & 4, super = modifiers & 8;
    const bool capsLock = modifiers & 64;
    const int text = fields.at(2);
    const int shifted = fields.at(0, 1);
    if (isLetter(number) && control) return number - 'a' + 1;
    if (alt || super || control) return std::nullopt;
    if (text > 0 && text <= largestNumber) return text;
    if (shift && shifted > 0 && shifted <= largestNumber) return shifted;
    if (isLetter(number) && (shift != capsLock)) return number - 'a' + 'A';
    return number;
}

// A key that the kitty protocol (or xterm's modifyOtherKeys) names by its
// Unicode number, with its modifiers, alternates and text.
void unicodeKey(const Fields& fields, int number, KeyAction action, std::vector<Event>& out) {
    const int modifiers = std::max(fields.at(1, 0, 1) - 1, 0);
    if (modifiers > mostModifiers) return;
    const bool alt = modifiers & 2, control = modifiers & 4, super = modifiers & 8;
    const bool plainControl = control && !alt && !super;
    if (plainControl && (number == 'c' || number == 'z')) {
        if (action != KeyAction::Release) out.push_back(ofKind(number == 'c' ? Kind::Interrupt : Kind::Suspend));
        return;
    }
    std::optional<Key> key = keyOfNumber(fields, number);
    if (!key) return;
    key->shift = shiftState(modifiers);
    const int base = fields.at(0, 2);
    const std::optional<int> baseLayoutKey = isLetter(base) ? std::optional(base) : std::nullopt;
    if (isLetter(number) || (number > 32 && number < 127)) key->character = typedCharacter(fields, number, modifiers);
    Event event = keyEvent(*key, action);
    event.baseLayoutKey = baseLayoutKey;
    out.push_back(event);
}

// A key named by a table (tilde number, final letter) with "; modifiers : event".
void tableKey(const Fields& fields, std::optional<Key> key, KeyAction byDefault, std::vector<Event>& out) {
    const auto action = actionOf(fields.at(1, 1), byDefault);
    const int modifiers = std::max(fields.at(1, 0, 1) - 1, 0);
    if (!key || !action || modifiers > mostModifiers) return;
    key->shift |= shiftState(modifiers);
    out.push_back(keyEvent(*key, *action));
}

void mouse(const Fields& fields, char final, std::vector<Event>& out) {
    const int button = fields.at(0), column = fields.at(1), row = fields.at(2);
    // Left button pressed, with or without modifiers: no motion, wheel or other button.
    if (final != 'M' || button < 0 || (button & ~(4 | 8 | 16)) != 0 || column < 1 || row < 1) return;
    Event click = ofKind(Kind::Click);
    click.column = column - 1;
    click.row = row - 1;
    out.push_back(click);
}

// The terminal's answer to a question of ours: "CSI ? BODY FINAL".
void terminalReply(std::string_view body, char final, std::vector<Event>& out) {
    Fields fields;
    if (final == 'y' && !body.empty() && body.back() == '$') {
        // DECRPM: "CSI ? mode ; status $ y"
        body.remove_suffix(1);
        if (!parseFields(body, fields)) return;
        Event reply = ofKind(Kind::ModeReport);
        reply.flags = fields.at(0, 0, 0);
        reply.column = fields.at(1, 0, 0);
        out.push_back(reply);
        return;
    }
    if (!parseFields(body, fields)) return;
    if (final == 'u') {
        Event reply = ofKind(Kind::KeyboardFlags);
        reply.flags = std::max(fields.at(0, 0, 0), 0);
        out.push_back(reply);
    } else if (final == 'c') {
        out.push_back(ofKind(Kind::DeviceAttributes));
    }
}

// A whole CSI sequence: `body` lies between "ESC [" and the final byte.
void controlSequence(std::string_view body, char final, KeyAction byDefault, std::vector<Event>& out) {
    char prefix = 0;
    if (!body.empty() && body.front() >= '<' && body.front() <= '?') {
        prefix = body.front();
        body.remove_prefix(1);
    }
    if (prefix == '?') return terminalReply(body, final, out);
    Fields fields;
    if (!parseFields(body, fields)) return;
    if (prefix == '<') {
        if (final == 'M' || final == 'm') mouse(fields, final, out);
        return;
    }
    if (prefix != 0) return;
    if (final == 'u' || (final == '~' && fields.at(0) == 27 && fields.count >= 3)) {
        const int number = final == 'u' ? fields.at(0) : fields.at(2);
        const auto action = actionOf(fields.at(1, 1), byDefault);
        if (number >= 0 && action) unicodeKey(fields, number, *action, out);
        return;
    }
    if (final == 'R' && fields.count == 2 && fields.at(0) > 1 && fields.at(1) >= 1) {
        // A cursor position report; row 1 would be a modified F3, which is why we never ask there.
        Event reply = ofKind(Kind::CursorPosition);
        reply.row = fields.at(0) - 1;
        reply.column = fields.at(1) - 1;
        out.push_back(reply);
        return;
    }
    if (final == '~') return tableKey(fields, keyOfTildeNumber(fields.at(0)), byDefault, out);
    if (final == 'I' || final == 'O') return;  // focus in and out
    tableKey(fields, keyOfFinal(final, false), byDefault, out);
}

bool isParameterByte(char c) { return c >= 0x20 && c <= 0x3F; }
bool isFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

enum class Step { Done, NeedMore };

// One character typed as a plain byte or UTF-8.
Step plainCharacter(std::string_view s, std::size_t& used, std::vector<Event>& out) {
    const auto lead = static_cast<unsigned char>(s[0]);
    used = 1;
    if (lead < 0x80) {
        if (lead == 3) {
            out.push_back(ofKind(Kind::Interrupt));
        } else if (lead == 26) {
            out.push_back(ofKind(Kind::Suspend));
        } else if (auto key = keyOfCharacter(lead)) {
            out.push_back(keyEvent(*key, KeyAction::Stroke));
        } else if (lead == 0) {
            out.push_back(keyEvent(Key{vk::space, shiftBit::control, std::nullopt}, KeyAction::Stroke));  // Ctrl-Space
        } else if (lead < 27) {
            out.push_back(keyEvent(Key{'A' + lead - 1, shiftBit::control, lead}, KeyAction::Stroke));  // Ctrl-letter
        } else {
            constexpr std::array<int, 4> controlPunctuation{220, 221, 54, 189};  // Ctrl- \ ] ^ _
            out.push_back(keyEvent(Key{controlPunctuation[lead - 28], shiftBit::control, lead}, KeyAction::Stroke));
        }
        return Step::Done;
    }
    const Utf8Start character = utf8Start(s);
    if (character.kind == Utf8Start::Kind::cutShort) return Step::NeedMore;
    if (character.kind == Utf8Start::Kind::invalid) return Step::Done;  // drop the lead
    used = character.length;
    out.push_back(keyEvent(Key{std::nullopt, 0, static_cast<int>(character.code)}, KeyAction::Stroke));
    return Step::Done;
}

// A sequence that starts with "ESC [".
Step controlSequenceAt(std::string_view s, std::size_t& used, KeyAction byDefault, std::vector<Event>& out) {
    if (s.size() < 3) return Step::NeedMore;
    if (s[2] == 'M') {  // legacy mouse report: three raw bytes follow
        if (s.size() < 6) return Step::NeedMore;
        used = 6;
        const int button = static_cast<unsigned char>(s[3]) - 32;
        const int column = static_cast<unsigned char>(s[4]) - 32;
        const int row = static_cast<unsigned char>(s[5]) - 32;
        Fields fields;
        fields.count = 3;
        fields.values[0][0] = button;
        fields.values[1][0] = column;
        fields.values[2][0] = row;
        mouse(fields, 'M', out);
        return Step::Done;
    }
    if (s[2] == '[') {  // the Linux console's F1 to F5
        if (s.size() < 4) return Step::NeedMore;
        used = 3;
        if (s[3] >= 'A' && s[3] <= 'E') {
            used = 4;
            out.push_back(keyEvent(Key{vk::f1 + (s[3] - 'A'), 0, std::nullopt}, byDefault));
        }
        return Step::Done;
    }
    std::size_t at = 2;
    while (at < s.size() && isParameterByte(s[at])) ++at;
    if (at == s.size()) return Step::NeedMore;
    if (!isFinalByte(s[at])) {  // broken off by a byte that belongs to no sequence
        used = at;
        return Step::Done;
    }
    used = at + 1;
    // However it arrived, a sequence too long to wait for is dropped whole.
    if (at >= InputDecoder::longestSequence) return Step::Done;
    controlSequence(s.substr(2, at - 2), s[at], byDefault, out);
    return Step::Done;
}

// A sequence that starts with "ESC O": one final, maybe after modifier digits.
Step singleShiftAt(std::string_view s, std::size_t& used, KeyAction byDefault, std::vector<Event>& out) {
    std::size_t at = 2;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at < 6) ++at;
    if (at == s.size()) return Step::NeedMore;
    if (!isFinalByte(s[at])) {
        used = at;
        return Step::Done;
    }
    used = at + 1;
    Fields fields;
    fields.count = 2;
    for (auto& field : fields.values) field.fill(absent);
    if (at > 2) {
        int modifiers = 0;
        for (std::size_t digit = 2; digit < at; ++digit) modifiers = modifiers * 10 + (s[digit] - '0');
        fields.values[1][0] = modifiers;
    }
    tableKey(fields, keyOfFinal(s[at], true), byDefault, out);
    return Step::Done;
}

Step decodeOne(std::string_view s, std::size_t& used, KeyAction byDefault, std::vector<Event>& out) {
    if (s[0] != escape) return plainCharacter(s, used, out);
    used = 1;
    if (s.size() == 1) {
        out.push_back(keyEvent(*keyOfCharacter(27), KeyAction::Stroke));
        return Step::Done;
    }
    if (s[1] == '[') return controlSequenceAt(s, used, byDefault, out);
    if (s[1] == 'O') return singleShiftAt(s, used, byDefault, out);
    // Esc and a plain key: a legacy terminal sends the same bytes for Alt
    // and the key, and tmux turns an Esc followed quickly by a key into
    // them. A player who pressed Esc then Z meant both, so both count; the
    // key is read on its own next.
    out.push_back(keyEvent(*keyOfCharacter(27), KeyAction::Stroke));
    return Step::Done;
}

// Drops pasted text up to and with its end mark; false when the mark has not
// come yet, and `rest` keeps only what may be its start.
bool dropPasted(std::string_view& rest) {
    const std::size_t end = rest.find(pasteEnd);
    if (end == std::string_view::npos) {
        std::size_t keep = std::min(rest.size(), pasteEnd.size() - 1);
        while (keep > 0 && pasteEnd.substr(0, keep) != rest.substr(rest.size() - keep)) --keep;
        rest.remove_prefix(rest.size() - keep);
        return false;
    }
    rest.remove_prefix(end + pasteEnd.size());
    return true;
}
}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
    held_.append(bytes);
    std::string_view rest = held_;
    const KeyAction byDefault = reportsReleases_ ? KeyAction::Press : KeyAction::Stroke;
    while (!rest.empty()) {
        if (skipping_) {
            const char c = rest.front();
            if (isParameterByte(c) || isFinalByte(c)) rest.remove_prefix(1);
            if (!isParameterByte(c)) skipping_ = false;
            continue;
        }
        if (pasting_) {
            if (!dropPasted(rest)) break;
            pasting_ = false;
            continue;
        }
        if (rest.substr(0, pasteStart.size()) == pasteStart) {
            rest.remove_prefix(pasteStart.size());
            pasting_ = true;
            continue;
        }
        std::size_t used = 0;
        if (decodeOne(rest, used, byDefault, out) == Step::NeedMore) {
            if (rest.size() >= longestSequence) {  // over-long: drop it up to its final byte
                skipping_ = true;
                rest = {};
            }
            break;
        }
        rest.remove_prefix(used);
    }
    held_.erase(0, held_.size() - rest.size());
}

void InputDecoder::expire(std::vector<InputEvent>& out) {
    if (pasting_) return;  // a paste goes on until its end mark, however slowly it comes
    // Esc then [ or O looks like the start of a sequence until the wait is over.
    if (held_ == "\x1b[" || held_ == "\x1bO") {
        out.push_back(keyEvent(*keyOfCharacter(27), KeyAction::Stroke));
        std::size_t used = 0;
        plainCharacter(std::string_view(held_).substr(1), used, out);
    }
    held_.clear();
    skipping_ = false;
}

Key keyForGames(const InputEvent& event) {
    Key key = event.key();
    const bool labelledGameKey = key.character && *key.character < 128 && gameKeyOf(*key.character);
    if (labelledGameKey || !event.baseLayoutKey || !gameKeyOf(*event.baseLayoutKey)) return key;
    const bool upper = (key.shift & shiftBit::shift) != 0;
    Key placed = *keyForCharacter(static_cast<char>(upper ? *event.baseLayoutKey - 'a' + 'A' : *event.baseLayoutKey));
    placed.shift = key.shift;
    if (!key.character) placed.character.reset();  // with Ctrl or Alt it typed nothing
    return placed;
}

std::vector<InputEvent> decodeAll(std::string_view bytes, bool reportsReleases) {
    InputDecoder decoder;
    decoder.setReportsReleases(reportsReleases);
    std::vector<InputEvent> events;
    decoder.feed(bytes, events);
    decoder.expire(events);
    return events;
}

}  // namespace yubisaki::terminal
