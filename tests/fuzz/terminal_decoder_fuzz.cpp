// terminal_decoder_fuzz.cpp: arbitrary terminal input, in arbitrary pieces, through the terminal's input decoder.
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontends/terminal/input_decoder.h"
#include "fuzz/fuzz_checks.h"

namespace {

using yubisaki::fuzz::require;

using yubisaki::terminal::decodeAll;
using yubisaki::terminal::InputDecoder;
using yubisaki::terminal::InputEvent;

void checkEvent(const InputEvent& event) {
    if (event.code) require(*event.code >= 0 && *event.code <= 255, "key code out of range");
    if (event.character) require(*event.character >= 0 && *event.character <= 0x10FFFF, "character out of range");
    require(event.shift >= 0 && event.shift <= 7, "shift state out of range");
    require(event.column >= 0 && event.row >= 0, "negative mouse position");
    require(event.flags >= 0, "negative keyboard flags");
}

}  // namespace

// The first byte picks the mode and how the rest is cut into reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool reportsReleases = data[0] & 1;
    const std::size_t pieceLength = 1 + (data[0] >> 1);
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    InputDecoder decoder;
    decoder.setReportsReleases(reportsReleases);
    std::vector<InputEvent> pieces;
    bool cutAfterEscape = false;
    for (std::size_t at = 0; at < input.size(); at += pieceLength) {
        const std::string_view piece = input.substr(at, pieceLength);
        decoder.feed(piece, pieces);
        require(decoder.heldBytes() < InputDecoder::longestSequence, "held bytes grow past the longest sequence");
        if (piece.back() == '\x1b' && at + pieceLength < input.size()) cutAfterEscape = true;
    }
    decoder.expire(pieces);
    require(!decoder.waiting(), "still waiting after expire");
    for (const InputEvent& event : pieces) checkEvent(event);

    // Reads cut anywhere but right after an Esc (which acts at once) give the same events.
    if (!cutAfterEscape) require(pieces == decodeAll(input, reportsReleases), "pieces decode unlike the whole");
    return 0;
}
