// hurry.cpp: game 12, a new request for the left, middle or right key every second.
#include <array>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"
#include "games/rapid/fren.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {

// Requests 1 to 3: the text shown and the key that scores.
struct Request {
    std::string_view text;
    GameKey key;
};
constexpr std::array<Request, 3> requests{{
    {translatable("左連打！！"), GameKey::Z},
    {translatable("中連打！！"), GameKey::X},
    {translatable("右連打！！"), GameKey::C},
}};

std::string hurryCaption(std::string_view request, Fixed4 score, Fixed4 timeLeft) {
    return localized(request) + localized("　ポイント ") + plainText(score) + localized("　残り時間 ") +
           timeLeft.oneDecimal();
}

}  // namespace

void Fren::aseRen() { caption(hurryCaption(m.DispText, m.Score, m.TimeLeft)); }

std::vector<std::string> Fren::hurryCaptions() {
    // A wrong key costs a point: the score may fall below zero.
    std::vector<std::string> captions;
    for (const Request& request : requests)
        captions.push_back(hurryCaption(request.text, widestCount(4, true), widestClock(2)));
    return captions;
}

void Fren::AseLoop() {
    reseedRandomFromClock();
    m.RandVal = drawWhole(static_cast<int>(requests.size()), 1);
    if (const Request* request = numbered(requests, m.RandVal)) m.DispText = std::string(request->text);
    m.SubCount = m.RandVal;
    m.TickCount = 0;
}

void Fren::aseKey(GameKey key) {
    const Request* asked = m.SubCount.isWhole() ? numbered(requests, m.SubCount.floor()) : nullptr;
    m.Score += asked != nullptr && asked->key == key ? 1 : -1;
    aseRen();
}

}  // namespace yubisaki
