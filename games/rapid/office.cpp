// office.cpp: game 14, work done with Z and X in turn, efficiency raised with C while the ％ is up.
#include <array>
#include <cmath>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"
#include "games/rapid/fren.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {

// The desk picture after Z or X, by the state of the ％ sign (SubCount 1 up, 2 down).
struct DeskPictures {
    std::string_view signUp;
    std::string_view signDown;
};
constexpr DeskPictures zPictures{translatable("[任　・％]"), translatable("[任　・　]")};
constexpr DeskPictures xPictures{translatable("[　務・％]"), translatable("[　務・　]")};

constexpr Int16 efficiencyWhenUp = 3;
constexpr Int16 efficiencyWhenDown = -2;

std::string officeCaption(std::string_view desk, Fixed4 done, Fixed4 efficiency, Fixed4 timeLeft) {
    return localized(desk) + localized(" こなした仕事 ") + plainText(done) + localized("　作業能率 ") +
           plainText(efficiency) + localized("％　〆切まで ") + timeLeft.oneDecimal() + localized("時間");
}

}  // namespace

void Fren::OH() { caption(officeCaption(m.DispText, m.Score, Efficiency, m.TimeLeft)); }

std::vector<std::string> Fren::officeCaptions() {
    // The efficiency falls by 2 for each C while the sign is down.
    std::vector<std::string> captions;
    for (const DeskPictures& pictures : {zPictures, xPictures})
        for (const std::string_view desk : {pictures.signUp, pictures.signDown})
            captions.push_back(officeCaption(desk, widestCount(4), widestCount(4, true), widestClock(2)));
    return captions;
}

void Fren::OHLoop() {
    // The caption keeps the sign of the last Z or X; C is judged by this one.
    m.RandVal = drawWhole(2, 1);
    m.SubCount = m.RandVal;
    m.TickCount = 0;
}

void Fren::officeKey(GameKey key) {
    if (key == GameKey::Z || key == GameKey::X) {
        const bool isZ = key == GameKey::Z;
        if (ExpectX == (isZ ? 0 : 1)) {
            m.Score += 1;
            ExpectX = isZ ? 1 : 0;
        }
        const DeskPictures& pictures = isZ ? zPictures : xPictures;
        if (m.SubCount == 1) m.DispText = std::string(pictures.signUp);
        if (m.SubCount == 2) m.DispText = std::string(pictures.signDown);
    } else {
        if (m.SubCount == 1) Efficiency = static_cast<Int16>(Efficiency + efficiencyWhenUp);
        if (m.SubCount == 2) Efficiency = static_cast<Int16>(Efficiency + efficiencyWhenDown);
    }
    OH();
}

void Fren::settlement() {
    // In double precision and in this order, so that 100 pieces at 29 % give 28.
    const double rate = Efficiency / 100.0;
    const double profit = std::floor(m.Score.toDouble() * rate);
    m.Score = static_cast<std::int64_t>(profit);
    Efficiency = 0;
    ExpectX = 0;
}

}  // namespace yubisaki
