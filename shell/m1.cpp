// m1.cpp: TitleSet, the Ready countdown with every game's start values, and ResultShow.
#include "shell/m1.h"

#include <array>

#include "core/text.h"
#include "shell/catalogue.h"
#include "shell/program.h"
#include "shell/records.h"

namespace yubisaki {

void M1::TitleSet() {
    if (MenuIndex >= 0 && MenuIndex < catalogueSize) DispText = std::string(catalogueEntry(MenuIndex).title);
}

void M1::ReadyLoop() {
    program_.setCaption(familyWindow(MenuIndex), "Ready?　" + TimeLeft.oneDecimal());
    if (TimeLeft != 0) return;
    GameState = 2;
    TickCount = 0;
    setStartValues();
}

void M1::setStartValues() {
    const int game = GameNo;
    if (game >= 1 && game <= 7) {
        TimeLeft = 60;
    } else if (game >= 8 && game <= 10) {
        TimeLeft = 10;
    } else if (game == 11) {
        TimeLeft = 5;
        RandVal = program_.drawWhole(16, 15);
        SubCount = RandVal;
        LoopIdx2 = 0;
    } else if (game == 12) {
        TimeLeft = 60;
        TickCount = 9;
    } else if (game == 13) {
        TimeLeft = 60;
    } else if (game == 14) {
        TimeLeft = 30;
        TickCount = 4;
    } else if (game >= 15 && game <= 17) {
        TimeLeft = 2;
    } else if (game == 18) {
        TimeLeft = 1;
        TickCount = 3;
    } else if (game == 19) {
        TimeLeft = 30;
        NumLeft = 2;
        NumRight = 1;
        DispText = fullWidth(plainText(NumLeft)) + "　" + fullWidth(plainText(NumRight));
    } else if (game == 20) {
        TimeLeft = 30;
        NumLeft = 2;
        NumRight = 1;
        SubCount = 1;
        DispText = fullWidth(plainText(NumLeft)) + "　 Big? 　" + fullWidth(plainText(NumRight));
    } else if (game == 21 || game == 22) {
        TimeLeft = 6;
    } else if (game == 23) {
        TimeLeft = 5;
        SubCount = 1;
    } else if (game == 24) {
        TimeLeft = 3;
    } else if (game == 25) {
        TimeLeft = 30;
        Score = 30;
        for (LoopIdx = 1; LoopIdx <= 7; ++LoopIdx) {
            RandVal = program_.drawWhole(10, 0);
            Cards(LoopIdx) = static_cast<Int16>(RandVal);
        }
    } else if (game == 26) {
        TimeLeft = 0;
        for (LoopIdx = 1; LoopIdx <= 8; ++LoopIdx) {
            RandVal = program_.drawWhole(9, 1);
            Tiles(LoopIdx) = static_cast<Int16>(RandVal);
        }
    } else if (game == 27) {
        TimeLeft = 100;
        Score = 100;
    } else if (game >= 28 && game <= 30) {
        TimeLeft = 200;
        Score = 200;
    } else if (game == 31) {
        TimeLeft = 9;
        Score = 9;
    } else if (game == 32) {
        TimeLeft = 25;
    } else if (game == 33) {
        TimeLeft = 0;
        DispText = "[　　　　　　　]投";
    }
}

void M1::ResultShow() {
    program_.messageBox("そこまでーーーー！", "終了", Buttons::Ok);
    showResult();
    checkRecord();
    resetSharedState();
    for (WindowId window : {WindowId::Fhae, WindowId::Fren, WindowId::Fsec, WindowId::Felse,
                            WindowId::FVS, WindowId::Fneo})
        program_.close(window);
}

namespace {
// The result message of a game: the text before the value, the value, the text after.
struct ResultText {
    std::string_view before;
    bool showsScore;  // else TimeLeft
    std::string_view after;
};

std::string join(const ResultText& text, Fixed4 score, Fixed4 timeLeft) {
    return std::string(text.before) + (text.showsScore ? score : timeLeft).text() + std::string(text.after);
}
}  // namespace

void M1::showResult() {
    const int game = GameNo;
    std::string message;
    // Games whose result is a plain count with its unit.
    constexpr std::array<std::pair<int, ResultText>, 8> counted{{
        {4, {"結果　", true, "匹殺"}},
        {7, {"結果　", true, "花マル"}},
        {13, {"結果　", true, "回"}},
        {14, {"結果　利益", true, "万円"}},
        {17, {"結果　", true, "秒殺"}},
        {18, {"結果　誤差", true, "秒"}},
        {20, {"結果　", true, "bit"}},
        {22, {"結果　", true, "年代物"}},
    }};
    const bool won = Score > 0;
    if (game >= 1 && game <= 22) {
        for (const auto& [lastGame, text] : counted) {
            if (game <= lastGame) {
                message = join(text, Score, TimeLeft);
                break;
            }
        }
    } else if (game == 23) {
        message = won ? "結果　" + Score.text() + "ｍで一生を得た！" : "結果　おらは死んじまっただー";
    } else if (game == 24) {
        message = won ? "結果　" + Score.text() + "でフィーバー！！" : "結果　一文無し・・・。";
    } else if (game == 25) {
        message = won ? "結果　" + Score.text() + "枚差で勝利！！" : "結果　" + TimeLeft.text() + "枚差で敗北・・・。";
    } else if (game == 26) {
        message = won ? "結果　" + Score.text() + "でロン！！" : "結果　" + TimeLeft.text() + "でツモられた・・・。";
    } else if (game >= 27 && game <= 31) {
        message = won ? "結果　" + Score.text() + "差でYouWin！！" : "結果　" + TimeLeft.text() + "差でYouLose・・・。";
    } else if (game == 32) {
        message = won ? "結果　大勝利！！" : "結果　完敗・・・。";
    } else if (game == 33) {
        message = Score > TimeLeft ? "結果　YouWin！！" : Score == TimeLeft ? "結果　Draw！" : "結果　YouLose・・・。";
    } else {
        return;  // no game, no result
    }
    program_.messageBox(message, "成績", Buttons::Ok);
}

void M1::checkRecord() {
    const int game = GameNo;
    if (game < 1 || game > gameCount) return;
    Fixed4& record = Records(game);
    const RecordRule rule = recordRule(game);
    const bool newRecord = beatsRecord(rule, Score, record, TimeLeft);
    if (newRecord) {
        program_.messageBox(savesEveryResult(rule) ? "今回の記録をセーブしました。" : "新記録樹立！！！", "記録更新",
                            Buttons::Ok);
        record = Score;
    } else if (!savesEveryResult(rule)) {
        program_.messageBox("現在の最高記録は" + record.text() + "です｡", std::nullopt, Buttons::Ok);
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
