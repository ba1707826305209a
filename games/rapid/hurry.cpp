// hurry.cpp: game 12, a new request for the left, middle or right key every second.
#include <array>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"
#include "games/rapid/fren.h"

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

}  // namespace

void Fren::aseRen() {
    caption(localized(m.DispText) + localized("　ポイント ") + plainText(m.Score) + localized("　残り時間 ") +
            m.TimeLeft.oneDecimal());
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
