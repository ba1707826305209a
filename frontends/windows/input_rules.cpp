// input_rules.cpp: scan codes to game keys, and the joining of UTF-16 characters.
#include "frontends/windows/input_rules.h"

namespace yubisaki {

namespace {
constexpr int packetKey = 0xE7;  // VK_PACKET
constexpr std::uint32_t extendedBit = std::uint32_t{1} << 24;

std::optional<GameKey> placeOfScanCode(std::uint32_t lParam) {
    if (lParam & extendedBit) return std::nullopt;
    return gameKeyAtUsPlace(static_cast<int>((lParam >> 16) & 0xFF));
}
}  // namespace

std::optional<GameKey> gameKeyPlaceOf(int virtualKey, std::uint32_t lParam) {
    if (virtualKey == packetKey) return std::nullopt;
    return placeOfScanCode(lParam);
}

Key keyOfKeyMessage(int virtualKey, std::uint32_t lParam, int shift) {
    const Key key{virtualKey, shift, std::nullopt};
    if (const auto place = gameKeyPlaceOf(virtualKey, lParam)) return typedAsGameKey(*place, key);
    return key;
}

char32_t characterOfCharMessage(char32_t character, std::uint32_t lParam, int shift) {
    const auto place = placeOfScanCode(lParam);
    if (!place) return character;
    const Key typed = typedAsGameKey(*place, Key{std::nullopt, shift, static_cast<int>(character)});
    return static_cast<char32_t>(*typed.character);
}

std::optional<char32_t> CharacterJoiner::feed(std::uint16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_ = unit;
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const std::uint16_t high = high_;
        high_ = 0;
        if (high == 0) return std::nullopt;
        return static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
    }
    high_ = 0;
    return unit;
}

}  // namespace yubisaki
