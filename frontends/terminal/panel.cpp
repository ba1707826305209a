// panel.cpp: rules, record and the board of all records, laid out by what the screen has room for.
#include "frontends/terminal/panel.h"

#include <algorithm>

#include "core/text.h"

namespace yubisaki::terminal {

namespace {
constexpr std::string_view resultPrefix = "結果　";

bool isDefault(int game, Fixed4 record) {
    const RecordRule rule = gameOf(game).record;
    const bool lowerWins = rule == RecordRule::Lower || rule == RecordRule::LowerAboveZero;
    return record == Fixed4(lowerWins ? 999 : 0);
}

std::string_view withoutPrefix(std::string_view text) {
    if (text.substr(0, resultPrefix.size()) == resultPrefix) text.remove_prefix(resultPrefix.size());
    return text;
}

// What a record beats by, in a few words.
std::string_view ruleText(RecordRule rule) {
    switch (rule) {
        case RecordRule::Higher: return "これを上回れば新記録";
        case RecordRule::Lower: return "これを下回れば新記録";
        case RecordRule::LowerAboveZero: return "0より大きく、これを下回れば新記録";
        case RecordRule::SavedWhenPositive: return "勝てば今回の記録をセーブ";
        case RecordRule::SavedWhenWon: return "勝てば今回の記録をセーブ";
    }
    return "";
}

std::string allRules(int game) {
    const CatalogueEntry& entry = gameOf(game).catalogue;
    std::string rules;
    for (int rule = 0; rule < entry.ruleCount; ++rule)
        rules += std::string(rule > 0 ? "\n" : "") + std::string(entry.rules[static_cast<std::size_t>(rule)]);
    return rules;
}

// Rows of the rules and the record; returns the row after them, or `top` when they do not fit.
int drawGame(Canvas& canvas, int top, int left, int width, const PanelFacts& facts) {
    const auto lines = wrapLines(allRules(facts.game), width - 2, canvas.ambiguous());
    const int needed = 1 + static_cast<int>(lines.size()) + 1;
    if (top + needed > canvas.rows()) return top;
    const Game& game = gameOf(facts.game);
    canvas.put(top, left, std::string(game.catalogue.title), Look::heading, left + width);
    int row = top + 1;
    for (const std::string& line : lines) canvas.put(row++, left + 2, line, Look::plain, left + width);
    const Fixed4 record = facts.records[static_cast<std::size_t>(facts.game - 1)];
    std::string text = "記録：" + recordText(facts.game, record);
    if (facts.playing) text += "　（" + std::string(ruleText(game.record)) + "）";
    canvas.put(row++, left + 2, text, facts.justSet == facts.game ? Look::marked : Look::plain, left + width);
    return row;
}

void drawBoard(Canvas& canvas, int top, int left, int width, const PanelFacts& facts) {
    constexpr int entryWidth = 25, gap = 1;
    const int perRow = std::max((width + gap) / (entryWidth + gap), 1);
    const int rows = (gameCount + perRow - 1) / perRow;
    if (width < entryWidth || top + 1 + rows > canvas.rows()) return;
    canvas.put(top, left, "記録一覧", Look::heading, left + width);
    for (int game = 1; game <= gameCount; ++game) {
        // Down the columns, as a list is read.
        const int row = top + 1 + (game - 1) % rows;
        const int column = left + ((game - 1) / rows) * (entryWidth + gap);
        const std::string record = recordText(game, facts.records[static_cast<std::size_t>(game - 1)]);
        const int recordWidth = widthOf(record, canvas.ambiguous());
        std::string number(game < 10 ? " " : "");
        number.append(std::to_string(game)).append(" ");
        const int titleRoom = entryWidth - 3 - 1 - recordWidth;
        const Look look = game == facts.justSet ? Look::marked : (game == facts.game ? Look::heading : Look::plain);
        canvas.fill(row, column, entryWidth, look);
        canvas.put(row, column, number, look);
        canvas.put(row, column + 3, cutWithEllipsis(gameOf(game).catalogue.title, titleRoom, canvas.ambiguous()),
                   look);
        canvas.put(row, column + entryWidth - recordWidth, record, look);
    }
}
}  // namespace

std::string recordText(int game, Fixed4 record) {
    if (isDefault(game, record)) return "－";
    const ResultText& result = gameOf(game).result;
    if (result.judged == Judged::count)
        return std::string(withoutPrefix(result.won.before)) + plainText(record) + std::string(result.won.after);
    // The won line's unit, without the cheer after it ("枚差で勝利！！" gives 枚差).
    std::string_view after = result.won.after;
    after = after.substr(0, after.find("で"));
    return plainText(record) + std::string(after);
}

void drawPanel(Canvas& canvas, int top, const PanelFacts& facts) {
    const int width = std::min(canvas.columns() - 2, 103);  // four columns of the board at most
    if (width < 20 || facts.game < 0 || facts.game > gameCount) return;
    const int left = (canvas.columns() - width) / 2;
    int row = top;
    if (facts.game > 0) {
        const int after = drawGame(canvas, row, left, width, facts);
        if (after == row) return;
        row = after + 1;
    }
    if (!facts.playing) drawBoard(canvas, row, left, width, facts);
}

}  // namespace yubisaki::terminal
