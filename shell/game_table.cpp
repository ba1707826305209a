// game_table.cpp: every game in one row, in menu order.
#include "shell/game_table.h"

namespace yubisaki {

namespace {

constexpr std::string_view flyRule = "出でくるハエをぶっつぶせ！操作方法は→[Zキー・Xキー・Cキー]";
constexpr std::string_view markRule = "出でくる〇を叩き壊せ！操作方法は→[Zキー・Xキー・Cキー]";
constexpr std::string_view pencilRule = "懐かしのバトエン勝負！Ｘキーでコマンドを決めろ！";

// A result told as a count: the text, Score, the unit.
constexpr ResultText counted(std::string_view before, std::string_view unit) {
    return {Judged::count, {before, Shows::score, unit}, {}, {}};
}

// A result told as won when Score is above 0, else as lost.
constexpr ResultText wonOrLost(ResultLine won, ResultLine lost) { return {Judged::scoreAboveZero, won, lost, {}}; }

// The fight, the three pencils and janken: both sides' HP, won or lost by the rest.
constexpr ResultText versusResult =
    wonOrLost({"結果　", Shows::score, "差でYouWin！！"}, {"結果　", Shows::timeLeft, "差でYouLose・・・。"});

constexpr std::array games{std::to_array<Game>({
    {1, "Fhae", {"HAEタタキ", {flyRule}, 1}, {.timeLeft = 60}, counted("結果　", "匹殺"), RecordRule::Higher},
    {2, "Fhae", {"HAEタタキHARD", {flyRule}, 1}, {.timeLeft = 60}, counted("結果　", "匹殺"), RecordRule::Higher},
    {3, "Fhae", {"HAEタタキMAX", {flyRule}, 1}, {.timeLeft = 60}, counted("結果　", "匹殺"), RecordRule::Higher},
    {4, "Fhae", {"HAEタタキREMIX", {flyRule}, 1}, {.timeLeft = 60}, counted("結果　", "匹殺"), RecordRule::Higher},
    {5, "Fhae", {"丸とBATU", {markRule}, 1}, {.timeLeft = 60}, counted("結果　", "花マル"), RecordRule::Higher},
    {6, "Fhae", {"丸とBATUHARD", {markRule}, 1}, {.timeLeft = 60}, counted("結果　", "花マル"), RecordRule::Higher},
    {7, "Fhae", {"丸とBATUMAX", {markRule}, 1}, {.timeLeft = 60}, counted("結果　", "花マル"), RecordRule::Higher},
    {8,
     "Fren",
     {"連DADADA(中央連打）", {"とにかくＸキーを連DADADA!!"}, 1},
     {.timeLeft = 10},
     counted("結果　", "回"),
     RecordRule::Higher},
    {9,
     "Fren",
     {"連DADADA(左右連打）", {"ＺキーとＣキーを交互に連DADADA!!"}, 1},
     {.timeLeft = 10},
     counted("結果　", "回"),
     RecordRule::Higher},
    {10,
     "Fren",
     {"連DADADA(３ボタン連打）", {"Ｚ→Ｘ→Ｃの順に連DADADA!!"}, 1},
     {.timeLeft = 10},
     counted("結果　", "回"),
     RecordRule::Higher},
    {11,
     "Fren",
     {"PITたし連DA", {"Ｘキーを条件どうりに連DADADA!!"}, 1},
     {.timeLeft = 5, .deal = {DealInto::target, 16, 15}},
     counted("結果　", "回"),
     RecordRule::Higher},
    {12,
     "Fren",
     {"あせってあせって連DADADA", {"左＝Ｚキー、中＝Ｘキー、右＝Ｃキーを連DADADA!"}, 1},
     {.timeLeft = 60, .tickCount = 9},
     counted("結果　", "回"),
     RecordRule::Higher},
    {13,
     "Fren",
     {"腱SHOW炎", {"とにかくＸキーを連DADADA!!通常よりもほんのり長い・・・。"}, 1},
     {.timeLeft = 60},
     counted("結果　", "回"),
     RecordRule::Higher},
    {14,
     "Fren",
     {"OH!仕事", {"会社を救え！操作方法は→[Zキー・Xキー]...交互に連打、[Cキー]...％が出た時連打！！"}, 1},
     {.timeLeft = 30, .tickCount = 4},
     counted("結果　利益", "万円"),
     RecordRule::Higher},
    {15,
     "Fsec",
     {"三KIRI", {"！がでたらすぐにＸ！！"}, 1},
     {.timeLeft = 2},
     counted("結果　", "秒殺"),
     RecordRule::Lower},
    {16,
     "Fsec",
     {"選BI三KIRI", {"！が左にでたらＺ真ん中にでたらＸ右にでたらＣなのだ！"}, 1},
     {.timeLeft = 2},
     counted("結果　", "秒殺"),
     RecordRule::Lower},
    {17,
     "Fsec",
     {"千と千尋の文字KAKUSI", {"チが左にでたらＺ真ん中にでたらＸ右にでたらＣなのだ！"}, 1},
     {.timeLeft = 2},
     counted("結果　", "秒殺"),
     RecordRule::Lower},
    {18,
     "Fsec",
     {"定刻歌劇DA-N", {"30秒たったらプロジェクトＸ（違）Ｘキーを押せ！"}, 1},
     {.timeLeft = 1, .tickCount = 3},
     counted("結果　誤差", "秒"),
     RecordRule::Lower},
    {19,
     "Felse",
     {"計算KEY",
      {"大きい数字を選べ！操作方法は→[Zキー]...左の数字選択、[Cキー]...右の数字選択、[Xキー]..."
       "左右同じ数字のときに押す。"},
      1},
     {.timeLeft = 30, .numbers = std::array{2, 1}, .dispText = "２　１"},
     counted("結果　", "bit"),
     RecordRule::Higher},
    {20,
     "Felse",
     {"超計算KEY",
      {"指示を見て数字を選べ！操作方法は→[Zキー]...左の数字選択、[Cキー]...右の数字選択、[Xキー]..."
       "左右同じ数字のときに押す。"},
      1},
     {.timeLeft = 30, .subCount = 1, .numbers = std::array{2, 1}, .dispText = "２　 Big? 　１"},
     counted("結果　", "bit"),
     RecordRule::Higher},
    {21,
     "Felse",
     {"ABCロボ", {"A→B→Cの順にボタンを押せ！操作方法は→[Zキー・Xキー・Cキー]"}, 1},
     {.timeLeft = 6},
     counted("結果　", "年代物"),
     RecordRule::LowerAboveZero},
    {22,
     "Felse",
     {"ZYXロボ", {"Z→Y→Xの順にボタンを押せ！操作方法は→[Zキー・Xキー・Cキー]"}, 1},
     {.timeLeft = 6},
     counted("結果　", "年代物"),
     RecordRule::LowerAboveZero},
    {23,
     "Felse",
     {"KAN制っ！", {"Ｘキーを押し続けてパワーをためろ！でもタメすぎ厳禁！！"}, 1},
     {.timeLeft = 5, .subCount = 1},
     wonOrLost({"結果　", Shows::score, "ｍで一生を得た！"}, {"結果　おらは死んじまっただー"}),
     RecordRule::LowerAboveZero},
    {24,
     "FVS",
     {"SU字スロット", {"Ｘキーでスロットを止め、数字をそろえろ！！"}, 1},
     {.timeLeft = 3},
     wonOrLost({"結果　", Shows::score, "でフィーバー！！"}, {"結果　一文無し・・・。"}),
     RecordRule::SavedWhenPositive},
    {25,
     "FVS",
     {"世界一運が必要なSPEED",
      {"簡略版スピードで勝負！操作方法は→[Zキー]...左の数字選択、[Xキー]...中央の数字選択、[Cキー]...右の数字選択"},
      1},
     {.timeLeft = 30, .score = 30, .deal = {DealInto::cards, 10, 0}},
     wonOrLost({"結果　", Shows::score, "枚差で勝利！！"}, {"結果　", Shows::timeLeft, "枚差で敗北・・・。"}),
     RecordRule::Higher},
    {26,
     "FVS",
     {"PONをねらえ！",
      {"簡易版麻雀（ポンのみ）で勝負！操作方法は→[Zキー]...左の数字選択、[Xキー]...中央の数字選択、[Cキー]..."
       "右の数字選択"},
      1},
     {.timeLeft = 0, .deal = {DealInto::tiles, 9, 1}},
     wonOrLost({"結果　", Shows::score, "でロン！！"}, {"結果　", Shows::timeLeft, "でツモられた・・・。"}),
     RecordRule::SavedWhenPositive},
    {27,
     "FVS",
     {"KAKU闘技",
      {"漢の戦、人で火を叩けっ！操作方法は→[Zキー]...左移動、[Xキー]...パンチ、連打でパワーアップ、[Cキー]...右移動"},
      1},
     {.timeLeft = 100, .score = 100},
     versusResult,
     RecordRule::Higher},
    {28,
     "FVS",
     {"BATTLE○筆（攻撃タイプ）", {pencilRule}, 1},
     {.timeLeft = 200, .score = 200},
     versusResult,
     RecordRule::Higher},
    {29,
     "FVS",
     {"BATTLE○筆（バランスタイプ）", {pencilRule}, 1},
     {.timeLeft = 200, .score = 200},
     versusResult,
     RecordRule::Higher},
    {30,
     "FVS",
     {"BATTLE○筆（守備タイプ）", {pencilRule}, 1},
     {.timeLeft = 200, .score = 200},
     versusResult,
     RecordRule::Higher},
    {31,
     "FVS",
     {"9じゃんKEN", {"じゃんけんで９回勝て！操作方法は→[Zキー]...グー、[Xキー]...チョキ、[Cキー]...パー"}, 1},
     {.timeLeft = 9, .score = 9},
     versusResult,
     RecordRule::Higher},
    {32,
     "FVS",
     {"Not25",
      {"25を言っちゃいけないんです。操作方法は→[Zキー]...１つ数字を上げる、[Xキー]...２つ数字を上げる、[Cキー]..."
       "３つ数字を上げる"},
      1},
     {.timeLeft = 25},
     wonOrLost({"結果　大勝利！！"}, {"結果　完敗・・・。"}),
     RecordRule::SavedWhenPositive},
    {33,
     "Fneo",
     {"野球のTETU人　１ボタン編",
      {"本格的野球ゲーム", "操作：投手時、Xで球種を変える", "操作：野手時、投手が投げる前、Xでスイング変更",
       "操作：野手時、投手が投げた後、Xでスイングする"},
      4},
     {.timeLeft = 0, .dispText = "[　　　　　　　]投"},
     {Judged::scoreAgainstTimeLeft, {"結果　YouWin！！"}, {"結果　YouLose・・・。"}, {"結果　Draw！"}, "点"},
     RecordRule::SavedWhenWon},
})};
static_assert(games.size() == gameCount, "gameCount (game_table.h) is the number of rows here");

// The rows stand in game order, so that gameOf finds a game by its number.
constexpr bool inGameOrder() {
    for (int index = 0; index < gameCount; ++index)
        if (games[static_cast<std::size_t>(index)].number != index + 1) return false;
    return true;
}
static_assert(inGameOrder(), "every game has its row, in order");

}  // namespace

const Game& gameOf(int gameNo) { return games.at(static_cast<std::size_t>(gameNo - 1)); }

}  // namespace yubisaki
