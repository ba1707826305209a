// m1.cpp: TitleSet, the Ready countdown that gives a game its start values, and ResultShow; both read the game table.
#include "shell/m1.h"

#include "core/localized.h"
#include "shell/catalogue.h"
#include "shell/program.h"
#include "shell/records.h"

namespace yubisaki {

void M1::TitleSet() {
    if (MenuIndex >= 0 && MenuIndex < catalogueSize) DispText = std::string(catalogueEntry(MenuIndex).title);
}

void M1::ReadyLoop() {
    program_.setCaption(program_.familyWindow(MenuIndex), localized("Ready?　") + TimeLeft.oneDecimal());
    if (TimeLeft != 0) return;
    GameState = 2;
    TickCount = 0;
    setStartValues();
}

void M1::setStartValues() {
    if (!isGameNumber(GameNo)) return;
    const StartValues& start = gameOf(GameNo).start;
    TimeLeft = start.timeLeft;
    if (start.score) Score = *start.score;
    if (start.subCount) SubCount = *start.subCount;
    TickCount = static_cast<Int16>(start.tickCount);
    if (start.numbers) {
        NumLeft = static_cast<Int16>((*start.numbers)[0]);
        NumRight = static_cast<Int16>((*start.numbers)[1]);
    }
    if (!start.dispText.empty()) DispText = std::string(start.dispText);
    deal(start.deal);
}

void M1::deal(const Deal& deal) {
    switch (deal.into) {
        case DealInto::nothing:
            break;
        case DealInto::target:
            RandVal = program_.drawWhole(deal.range, deal.lowest);
            SubCount = RandVal;
            LoopIdx2 = 0;
            break;
        case DealInto::cards:
            dealInto(Cards, deal);
            break;
        case DealInto::tiles:
            dealInto(Tiles, deal);
            break;
    }
}

template <std::size_t N>
void M1::dealInto(OneBased<Int16, N>& hand, const Deal& deal) {
    for (LoopIdx = 1; LoopIdx <= hand.size(); ++LoopIdx) {
        RandVal = program_.drawWhole(deal.range, deal.lowest);
        hand(LoopIdx) = static_cast<Int16>(RandVal);
    }
}

void M1::ResultShow() {
    HistoryEntry finished = finishedGame();  // before the record check replaces the record
    program_.messageBox(localized("そこまでーーーー！"), localized("終了"), Buttons::Ok);
    showResult();
    checkRecord();
    resetSharedState();
    for (WindowId window : program_.gameWindows()) program_.close(window);
    program_.gameEnds(std::move(finished));  // after the last box: the history is written after play
}

HistoryEntry M1::finishedGame() const {
    HistoryEntry finished;
    if (!isGameNumber(GameNo)) return finished;  // no game: nothing to keep
    finished.game = GameNo;
    finished.result = Score;
    finished.recordBefore = Records(GameNo);
    finished.record = beatsRecord(recordRule(GameNo), Score, Records(GameNo), TimeLeft);
    return finished;
}

namespace {
const ResultLine& lineOf(const ResultText& result, Fixed4 score, Fixed4 timeLeft) {
    switch (result.judged) {
        case Judged::count:
            break;
        case Judged::scoreAboveZero:
            return score > 0 ? result.won : result.lost;
        case Judged::scoreAgainstTimeLeft:
            return score > timeLeft ? result.won : score == timeLeft ? result.drawn : result.lost;
    }
    return result.won;
}

std::string messageOf(const ResultLine& line, Fixed4 score, Fixed4 timeLeft) {
    std::string message = localized(line.before);
    if (line.value == Shows::score) message += score.text();
    if (line.value == Shows::timeLeft) message += timeLeft.text();
    return message + localized(line.after);
}
}  // namespace

void M1::showResult() {
    if (!isGameNumber(GameNo)) return;  // no game, no result
    const ResultLine& line = lineOf(gameOf(GameNo).result, Score, TimeLeft);
    program_.messageBox(messageOf(line, Score, TimeLeft), localized("成績"), Buttons::Ok);
}

void M1::checkRecord() {
    const int game = GameNo;
    if (!isGameNumber(game)) return;
    Fixed4& record = Records(game);
    const RecordRule rule = recordRule(game);
    const bool newRecord = beatsRecord(rule, Score, record, TimeLeft);
    if (newRecord) {
        program_.messageBox(
            savesEveryResult(rule) ? localized("今回の記録をセーブしました。") : localized("新記録樹立！！！"),
            localized(recordBoxTitle), Buttons::Ok);
        record = Score;
    } else if (!savesEveryResult(rule)) {
        program_.messageBox(localized("現在の最高記録は") + record.text() + localized("です｡"), std::nullopt,
                            Buttons::Ok);
    }
}

void M1::resetSharedState() {
    GameState = 0;
    Score = 0;
    TimeLeft = 0;
    SubCount = 0;
    RandVal = 0;
    NumLeft = 0;
    NumRight = 0;
    for (LoopIdx = 1; LoopIdx <= 7; ++LoopIdx) Cards(LoopIdx) = 0;
    for (LoopIdx = 1; LoopIdx <= 8; ++LoopIdx) Tiles(LoopIdx) = 0;
}

}  // namespace yubisaki
