// hurry.cpp: game 12, a new request for the left, middle or right key every second.
#include <array>
#include <string_view>

#include "games/rapid/fren.h"
#include "core/text.h"

namespace yubisaki {

namespace {

// Requests 1 to 3: the text shown and the key that scores.
struct Request {
    std::string_view text;
    std::string_view key;
};
constexpr std::array<Request, 3> requests{{
    {"左連打！！", "Z"},
    {"中連打！！", "X"},
    {"右連打！！", "C"},
}};

}  // namespace

void Fren::aseRen() {
    caption(m.DispText + "　ポイント " + plainText(m.Score) + "　残り時間 " + m.TimeLeft.oneDecimal());
}

void Fren::AseLoop() {
    reseedRandomFromClock();
    m.RandVal = drawWhole(static_cast<int>(requests.size()), 1);
    if (m.RandVal >= 1 && m.RandVal <= static_cast<int>(requests.size()))
        m.DispText = std::string(requests[static_cast<std::size_t>(m.RandVal - 1)].text);
    m.SubCount = m.RandVal;
    m.TickCount = 0;
}

void Fren::aseKey(std::string_view letter) {
    bool asked = false;
    for (std::size_t number = 1; number <= requests.size(); ++number)
        if (requests[number - 1].key == letter && m.SubCount == static_cast<std::int64_t>(number)) asked = true;
    m.Score += asked ? 1 : -1;
    aseRen();
}

}  // namespace yubisaki
