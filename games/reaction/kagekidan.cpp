// kagekidan.cpp: game 18, press X when thirty hidden seconds have passed.
#include <array>
#include <string>
#include <string_view>

#include "core/localized.h"
#include "games/reaction/fsec.h"
#include "shell/game_table.h"

namespace yubisaki {

namespace {

// The lines that distract the player, drawn 1 to 10.
constexpr std::array<std::string_view, 10> comicLines{
    translatable("生麦生米生卵、生ごみ生魚生野菜ぃぃぃ～"),
    translatable("迫る岸、鹿はマル、さてどういう意味でしょう？"),
    translatable("富士山麓Ω泣く！！あれ？"),
    translatable("フリーソフトばんざぁぁぁぁい"),
    translatable("叩け、叩け、叩くな！！"),
    translatable("ばか安ぅぅぅぅカムバァァァァク！"),
    translatable("ま、どうでもいいことなんだけどさぁ・・・。"),
    translatable("ゆびさきさん！秘密があるってホント？"),
    translatable("あっ！"),
    translatable("大都会とTOKIOの区別がつかない・・・。"),
};

constexpr int ticksPerLine = 4;

}  // namespace

std::vector<std::string> Fsec::kagekidanCaptions() {
    // Until its first line the caption is what the menu showed: the game's title.
    std::vector<std::string> captions{localized(gameOf(18).catalogue.title)};
    for (const std::string_view line : comicLines) captions.push_back(localized(line));
    return captions;
}

void Fsec::Kagekidan() {
    m.SubCount += Fixed4::tenths(1);  // the hidden clock
    if (m.TickCount == ticksPerLine) {
        m.RandVal = drawWhole(static_cast<int>(comicLines.size()), 1);
        if (const std::string_view* line = numbered(comicLines, m.RandVal)) m.DispText = std::string(*line);
        m.TickCount = 0;
    }
    caption(localized(m.DispText));
}

// The error is the distance from thirty seconds, taken to one decimal.
void Fsec::kagekidanX() {
    Fixed4 error = Fixed4(30) - m.SubCount;
    if (error < 0) error = -error;
    m.Score = Fixed4::parse(error.oneDecimal()).value_or(error);
    m.TimeLeft = 0;
}

}  // namespace yubisaki
