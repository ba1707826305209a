// pitching.cpp: the pitch along the track, the computer's pitches and swings, and the swing's result.
#include "games/baseball/fneo.h"
#include "games/widest_figures.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/localized.h"

namespace yubisaki {

namespace {

// The track by BallPos: the pitcher 投 on the right, the batter on the left.
// 8 is the ball in the pitcher's hand, 0 the ball past the batter.
constexpr std::array<std::string_view, 9> tracks{
    translatable("[　　　　　　　]投"),  // 0
    translatable("[○　　　　　　]投"),   // 1
    translatable("[　○　　　　　]投"),   // 2
    translatable("[　　○　　　　]投"),   // 3
    translatable("[　　　○　　　]投"),   // 4
    translatable("[　　　　○　　]投"),   // 5
    translatable("[　　　　　○　]投"),   // 6
    translatable("[　　　　　　○]投"),   // 7
    translatable("[　　　　　　　]投"),  // 8
};
constexpr std::string_view emptyTrack = tracks[8];

struct PitchKind {
    bool strike;   // called a strike, and hittable; a ball is always missed
    int periodMs;  // tick period while it travels
};

// By PitchType 1 to 5.
constexpr std::array<PitchKind, 5> pitchKinds{{
    {true, 70},
    {false, 70},
    {true, 60},
    {false, 60},
    {true, 50},
}};

const PitchKind& pitchKind(int pitchType) {
    return pitchKinds[static_cast<std::size_t>(std::clamp(pitchType, 1, 5) - 1)];
}

// The computer's pitch by a draw of 1 to 9: balls come three times as often
// as each kind of strike.
constexpr std::array<int, 9> computerPitches{1, 2, 3, 4, 5, 2, 4, 2, 4};

// Where the computer batter swings, by ComTiming 1 to 3: late when it reads
// the pitch right, early when it does not.
constexpr std::array<int, 3> swingWhenReadRight{1, 2, 2};
constexpr std::array<int, 3> swingWhenReadWrong{3, 4, 5};

// How well the ball was met, by BallPos 1 to 7; nothing is said at 7.
constexpr std::array<std::string_view, 7> contactMessages{
    translatable("真芯で捉えた！！！"),
    translatable("伸びるっ、伸びるっ！！"),
    translatable("いい当たりだ！"),
    translatable("まずまずの当たり。"),
    translatable("フラフラっとあがった・・・。"),
    translatable("ボテボテのゴロ・・・。"),
    "",
};

enum class Outcome { None, Single, Double, Triple, HomeRun, Out };

// One band of the die: up to and including lastDie the outcome holds.
struct Band {
    int lastDie;
    Outcome outcome;
};
// The bands of one cell in die order; the last one ends at 6.
using Cell = std::array<Band, 3>;

using enum Outcome;
// By BallPos 1 to 7 (rows) and SwingType 1 to 3 (columns).
constexpr std::array<std::array<Cell, 3>, 7> results{{
    {Cell{{{2, Triple}, {6, Double}}}, Cell{{{6, HomeRun}}}, Cell{{{6, Single}}}},
    {Cell{{{3, Double}, {6, Out}}}, Cell{{{4, Triple}, {6, Out}}}, Cell{{{5, Single}, {6, Out}}}},
    {Cell{{{1, Double}, {2, Single}, {6, Out}}}, Cell{{{3, Double}, {6, Out}}}, Cell{{{4, Single}, {6, Out}}}},
    {Cell{{{2, Single}, {6, Out}}}, Cell{{{6, Out}}}, Cell{{{3, Single}, {6, Out}}}},
    {Cell{{{1, Single}, {6, Out}}}, Cell{{{6, Out}}}, Cell{{{2, Single}, {6, Out}}}},
    {Cell{{{6, Out}}}, Cell{{{6, Out}}}, Cell{{{1, Single}, {6, Out}}}},
    {Cell{{{6, None}}}, Cell{{{6, None}}}, Cell{{{6, None}}}},
}};

Outcome resultOf(int ballPos, int swingType, int die) {
    if (ballPos < 1 || ballPos > 7 || swingType < 1 || swingType > 3) return None;
    const Cell& cell = results[static_cast<std::size_t>(ballPos - 1)][static_cast<std::size_t>(swingType - 1)];
    for (const Band& band : cell)
        if (die <= band.lastDie) return band.outcome;
    return None;
}

}  // namespace

// Nine innings and one more, a wait of 8 seconds counted down in tenths.
std::vector<std::string> Fneo::widestCaptions(int gameNo) const {
    if (gameNo != 33) return {};
    std::vector<std::string> captions;
    const Fixed4 one = widestCount(1);
    for (const std::string_view track : tracks)
        for (const bool topHalf : {true, false})
            captions.push_back(nowCaption({track, widestCount(2), topHalf, one, one, one, widestClock(1)}));
    return captions;
}

int Fneo::draw(int count) {
    m.RandVal = drawWhole(count, 1);
    return m.RandVal;
}

void Fneo::ballBackInHand() {
    m.DispText = emptyTrack;
    BallPos = 8;
    PitchWait = 5;
    setTimer(100);
}

void Fneo::calledOrMissedStrike() {
    ++Strikes;
    messageBox(localized("ストラ～～～イク！！"));
    PitchType = 1;
    SwingType = 1;
    if (Strikes == 3) {
        messageBox(localized("三振！！"));
        OutKekka();
    }
}

void Fneo::calledBall() {
    ++Balls;
    messageBox(localized("ボール！"));
    PitchType = 1;
    SwingType = 1;
    if (Balls == 4) {
        messageBox(localized("フォアボール！！"));
        Strikes = 0;
        Balls = 0;
        Osidasi();
    }
}

void Fneo::Throw() {
    if (BallPos == 8) {
        if (TopHalf) {
            SwingType = static_cast<Int16>(draw(3));
            ComRead = static_cast<Int16>(draw(5));
            ComTiming = static_cast<Int16>(draw(3));
        } else {
            PitchType = static_cast<Int16>(*numbered(computerPitches, draw(9)));
        }
    }
    setTimer(pitchKind(PitchType).periodMs);
    --BallPos;
    // The computer bats: it swings only when it expects a strike (1, 3 or 5).
    if (TopHalf && (ComRead == 1 || ComRead == 3 || ComRead == 5) && ComTiming >= 1 && ComTiming <= 3) {
        const auto& swingAt = ComRead == PitchType ? swingWhenReadRight : swingWhenReadWrong;
        if (BallPos == swingAt[static_cast<std::size_t>(ComTiming - 1)]) {
            SwingGo();
            if (!playing()) return;
        }
    }
    if (BallPos >= 1 && BallPos <= 8) {
        m.DispText = tracks[static_cast<std::size_t>(BallPos)];
        return;
    }
    // Past the batter: the call.
    ballBackInHand();
    if (pitchKind(PitchType).strike)
        calledOrMissedStrike();
    else
        calledBall();
}

void Fneo::SwingGo() {
    m.SubCount = draw(6);
    if (!pitchKind(PitchType).strike) {
        ballBackInHand();
        calledOrMissedStrike();
        return;
    }
    if (BallPos >= 1 && BallPos <= 6) messageBox(localized(contactMessages[static_cast<std::size_t>(BallPos - 1)]));
    batted();
    if (!playing()) return;
    ballBackInHand();
    PitchType = 1;
    SwingType = 1;
    Strikes = 0;
    Balls = 0;
}

void Fneo::batted() {
    switch (resultOf(BallPos, SwingType, static_cast<int>(m.SubCount.floor()))) {
        case Single:
            Hit();
            break;
        case Double:
            TwoBase();
            break;
        case Triple:
            ThreeBase();
            break;
        case HomeRun:
            HormRun();
            break;
        case Out:
            OutKekka();
            break;
        case None:
            break;
    }
}

}  // namespace yubisaki
