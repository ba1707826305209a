// input_decoder.h: the bytes a terminal sends, turned into key, mouse and reply events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"

namespace yubisaki::terminal {

// How the terminal reported a key. A legacy terminal only says that a key
// was typed (Stroke: the front end sends down, press and up at once); the
// kitty keyboard protocol reports presses, auto-repeats and releases.
enum class KeyAction : std::uint8_t { Stroke, Press, Repeat, Release };

struct InputEvent {
    enum class Kind : std::uint8_t {
        Key,
        Interrupt,         // Ctrl-C
        Suspend,           // Ctrl-Z
        Click,             // left mouse button pressed at column, row (from 0)
        KeyboardFlags,     // the terminal answered the kitty protocol query with `flags`
        DeviceAttributes,  // the terminal answered the device attributes query
        CursorPosition,    // the terminal said where its cursor is: column, row (from 0)
        ModeReport,        // the terminal said of private mode `flags` whether it knows it (`column`: 0 no)
    };
    Kind kind = Kind::Key;
    KeyAction action = KeyAction::Stroke;
    std::optional<int> code;       // virtual-key code
    int shift = 0;                 // the shift state (shiftBit), as key events carry it
    std::optional<int> character;  // what the key types
    int column = 0;
    int row = 0;
    int flags = 0;
    // The key at this place on a US layout, where the terminal says (the
    // kitty protocol's base-layout key): a lower-case letter.
    std::optional<int> baseLayoutKey;

    Key key() const { return Key{code, shift, character}; }
    bool operator==(const InputEvent&) const = default;
};

// Decodes a byte stream piece by piece. Malformed, truncated and over-long
// sequences are dropped; nothing ever waits for more than a bounded number
// of bytes. A lone Esc at the end of what was read is an Esc at once (no
// escape delay); only an unfinished "ESC [" or "ESC O" sequence waits for
// the bytes that complete it, until `expire` says it waited long enough.
// Text pasted between the brackets of bracketed paste is dropped: a paste
// is not play.
class InputDecoder {
public:
    // Longest sequence kept while it waits for its end.
    static constexpr std::size_t longestSequence = 128;

    // Once the terminal reports key releases (kitty protocol), a key
    // sequence that names no event type is a press; before, a stroke. Plain
    // bytes are strokes always: no release ever follows them.
    void setReportsReleases(bool reports) { reportsReleases_ = reports; }
    bool reportsReleases() const { return reportsReleases_; }

    void feed(std::string_view bytes, std::vector<InputEvent>& out);
    bool waiting() const { return (!held_.empty() && !pasting_) || skipping_; }
    void expire(std::vector<InputEvent>& out);
    std::size_t heldBytes() const { return held_.size(); }

private:
    std::string held_;
    bool skipping_ = false;  // inside an over-long sequence, until its final byte
    bool pasting_ = false;   // inside a bracketed paste, until its end
    bool reportsReleases_ = false;
};

// The key a game sees. A key that sits where Z, X or C sit on a US layout
// is that key, whatever its label (on AZERTY the W there, on QWERTZ the Y);
// a key labelled Z, X or C stays itself wherever it sits. Boxes read the
// label: Y answers Yes on every layout.
Key keyForGames(const InputEvent& event);

// Everything at once: feed, then expire.
std::vector<InputEvent> decodeAll(std::string_view bytes, bool reportsReleases = false);

}  // namespace yubisaki::terminal
