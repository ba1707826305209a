// panel.cpp: rules, record and the board of all records, laid out by what the screen has room for.
#include "frontends/terminal/panel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki::terminal {

namespace {
constexpr std::string_view resultPrefix = "結果　";
constexpr int boardEntryWidth = 25, boardGap = 1;
constexpr std::string_view chartLabel = translatable("推移：");
constexpr std::string_view recordMark = "▲", recordMarkLabel = translatable(" 記録");
// The words recordText cuts out of the result lines, marked for the catalogs.
[[maybe_unused]] constexpr std::array cutWords{translatable("利益"), translatable("誤差")};

// Where the lower value wins the default is 999, elsewhere it is 0. A record equal to that value
// counts as no record yet, and recordText shows a dash for it.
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
std::string_view ruleText(RecordRule rule) {  // in Japanese: shown through localized
    switch (rule) {
        case RecordRule::Higher:
            return translatable("これを上回れば新記録");
        case RecordRule::Lower:
            return translatable("これを下回れば新記録");
        case RecordRule::LowerAboveZero:
            return translatable("0より大きく、これを下回れば新記録");
        case RecordRule::SavedWhenPositive:
            return translatable("勝てば今回の記録をセーブ");
        case RecordRule::SavedWhenWon:
            return translatable("勝てば今回の記録をセーブ");
    }
    return "";
}

std::string allRules(int game) {
    const CatalogueEntry& entry = gameOf(game).catalogue;
    std::string rules;
    for (int rule = 0; rule < entry.ruleCount; ++rule)
        rules += std::string(rule > 0 ? "\n" : "") + localized(entry.rules[static_cast<std::size_t>(rule)]);
    return rules;
}

// Appends pieces to `row` in order while they fit in `width` columns.
void appendWhileFits(std::string& row, const std::vector<std::string>& pieces, int width, AmbiguousWidth ambiguous) {
    // The first piece that does not fit ends the row, even if a later one is shorter, so what is
    // shown has no gaps in it.
    for (const std::string& piece : pieces) {
        if (widthOf(row + piece, ambiguous) > width) return;
        row += piece;
    }
}

// The rules wrapped to the panel, cut with an ellipsis to the rows there
// are (the title and the record take two more).
std::vector<std::string> rulesLines(int game, int width, int rows, AmbiguousWidth ambiguous) {
    std::vector<std::string> lines = wrapLines(allRules(game), width - 2, ambiguous);
    const auto room = static_cast<std::size_t>(std::max(rows - 2, 0));
    if (lines.size() > room && room > 0) {
        lines.resize(room);
        lines.back() = cutWithEllipsis(lines.back() + std::string(ellipsis), width - 2, ambiguous);
    }
    return lines;
}

// Rows of the rules, the record and what of the history `historyRoom` rows
// hold; returns the row after them, or `top` when not even a line of the
// rules fits.
int drawGame(Canvas& canvas, int top, int left, int width, const PanelFacts& facts, int historyRoom) {
    if (canvas.rows() - top < 3) return top;
    const auto lines = rulesLines(facts.game, width, canvas.rows() - top, canvas.ambiguous());
    const Game& game = gameOf(facts.game);
    canvas.put(top, left, localized(game.catalogue.title), Look::heading, left + width);
    int row = top + 1;
    for (const std::string& line : lines) canvas.put(row++, left + 2, line, Look::plain, left + width);
    const Fixed4 record = facts.records(facts.game);
    std::string text = localized("記録：") + recordText(facts.game, record);
    if (facts.playing) text += localized("　（") + localized(ruleText(game.record)) + localized("）");
    // When it was set, where the history tells and there is room.
    const std::string& set = facts.board ? facts.board->games[static_cast<std::size_t>(facts.game - 1)].recordSet : "";
    const std::string when = localized("（") + set.substr(0, 10) + localized("）");
    if (!facts.playing && !set.empty() && widthOf(text + when, canvas.ambiguous()) <= width - 2) text += when;
    canvas.put(row++, left + 2, text, facts.justSet == facts.game ? Look::marked : Look::plain, left + width);
    if (!facts.playing && !facts.world.empty() && row < canvas.rows())
        canvas.put(row++, left + 2, facts.world, Look::plain, left + width);
    if (facts.playing || !facts.board || historyRoom <= 0) return row;
    const BoardGame& shown = facts.board->games[static_cast<std::size_t>(facts.game - 1)];
    const HistoryRows history = historyRows(shown, width - 2, canvas.ambiguous(), facts.chosenReplay);
    const int room = std::min(historyRoom, canvas.rows() - row);
    for (int at = 0; at < std::min(room, static_cast<int>(history.rows.size())); ++at) {
        canvas.put(row, left + 2, history.rows[static_cast<std::size_t>(at)], Look::plain, left + width);
        if (at == history.chartRow && history.chartRecordColumn)
            canvas.put(row, left + 2 + *history.chartRecordColumn, history.recordBar, Look::record, left + width);
        if (at == history.replaysRow && history.chosenColumn)
            canvas.put(row, left + 2 + *history.chosenColumn, history.chosenLabel, Look::focused, left + width);
        ++row;
    }
    return row;
}

int boardRowsFor(int width) {
    // The last entry in a row needs no gap after it, so one gap is added to the width first: 103
    // columns give 104 / 26 = 4 entries, 102 give only 3. At least one entry keeps the division
    // below valid.
    const int perRow = std::max((width + boardGap) / (boardEntryWidth + boardGap), 1);
    // Rounds up, so a last, partly filled row is counted too.
    return (gameCount + perRow - 1) / perRow;
}

// All 33 records where they fit; else as many as the rows hold, around the selected game.
void drawBoard(Canvas& canvas, int top, int left, int width, const PanelFacts& facts) {
    constexpr int entryWidth = boardEntryWidth, gap = boardGap;
    const int perRow = std::max((width + gap) / (entryWidth + gap), 1);
    const int rows = std::min(boardRowsFor(width), canvas.rows() - top - 1);
    if (width < entryWidth || rows < 2) return;
    const int count = std::min(perRow * rows, gameCount);
    const int first = std::clamp(std::max(facts.game, 1) - count / 2, 1, gameCount - count + 1);
    const int last = first + count - 1;
    std::string heading = localized("記録一覧");
    if (count < gameCount)
        heading.append(localized("　"))
            .append(std::to_string(first))
            .append(localized("〜"))
            .append(std::to_string(last))
            .append(localized("／"))
            .append("33");
    canvas.put(top, left, heading, Look::heading, left + width);
    for (int game = first; game <= last; ++game) {
        // Down the columns, as a list is read.
        const int row = top + 1 + (game - first) % rows;
        const int column = left + ((game - first) / rows) * (entryWidth + gap);
        const std::string record = recordText(game, facts.records(game));
        const int recordWidth = widthOf(record, canvas.ambiguous());
        std::string number(game < 10 ? " " : "");
        number.append(std::to_string(game)).append(" ");
        const int titleRoom = entryWidth - 3 - 1 - recordWidth;
        const Look look = game == facts.justSet ? Look::marked : (game == facts.game ? Look::heading : Look::plain);
        canvas.fill(row, column, entryWidth, look);
        canvas.put(row, column, number, look);
        canvas.put(row, column + 3,
                   cutWithEllipsis(localized(gameOf(game).catalogue.title), titleRoom, canvas.ambiguous()), look);
        canvas.put(row, column + entryWidth - recordWidth, record, look);
    }
}
}  // namespace

std::string recordText(int game, Fixed4 record) {
    if (isDefault(game, record)) return localized("－");
    const ResultText& result = gameOf(game).result;
    if (result.judged == Judged::count)
        return localized(withoutPrefix(result.won.before)) + plainText(record) + localized(result.won.after);
    // The won line's unit, without the cheer after it ("枚差で勝利！！" gives 枚差).
    std::string_view after = result.won.after;
    after = result.unit.empty() ? after.substr(0, after.find("で")) : result.unit;
    return plainText(record) + localized(after);
}

int nextReplay(const BoardGame& game, int chosen, int step) {
    const std::vector<BoardResult> kept = keptReplays(game);
    if (kept.empty()) return 0;
    const auto at =
        std::find_if(kept.begin(), kept.end(), [chosen](const BoardResult& r) { return r.number == chosen; });
    if (at == kept.end()) return kept.back().number;
    const auto index =
        std::clamp<std::ptrdiff_t>((at - kept.begin()) + step, 0, static_cast<std::ptrdiff_t>(kept.size()) - 1);
    return kept[static_cast<std::size_t>(index)].number;
}

namespace {
// Which of `labels` a row of `room` columns shows, [from, to): the newest,
// back as far as they fit; where that leaves the one at `chosenAt` out,
// from it on. An ellipsis and a blank stand for those left out at each end.
std::pair<std::size_t, std::size_t> replaysInSight(const std::vector<std::string>& labels, std::size_t chosenAt,
                                                   int room, AmbiguousWidth ambiguous) {
    const int mark = widthOf(ellipsis, ambiguous) + 1;
    const auto fits = [&](std::size_t from, std::size_t to) {
        int used = (from > 0 ? mark : 0) + (to < labels.size() ? mark : 0);
        for (std::size_t at = from; at < to; ++at) used += widthOf(labels[at], ambiguous) + (at > from ? 1 : 0);
        return used <= room;
    };
    std::size_t from = labels.size(), to = labels.size();
    while (from > 0 && fits(from - 1, to)) --from;
    if (chosenAt < from) {
        from = chosenAt;
        to = from;
        while (to < labels.size() && fits(from, to + 1)) ++to;
    }
    return {from, to};
}

// The row of a game's kept replays: as many as fit, the newest and the chosen
// one among them, an ellipsis where some are left out; `chosen` none or
// one of them. Marks in `history` where the chosen one stands.
void addReplaysRow(HistoryRows& history, const BoardGame& game, int width, AmbiguousWidth ambiguous, int chosen) {
    const std::vector<BoardResult> kept = keptReplays(game);
    if (kept.empty()) return;
    std::vector<std::string> labels;
    std::size_t chosenAt = kept.size() - 1;
    for (std::size_t at = 0; at < kept.size(); ++at) {
        labels.push_back(replayLabel(kept[at]));
        if (kept[at].number == chosen) chosenAt = at;
    }
    const auto [from, to] =
        replaysInSight(labels, chosenAt, width - widthOf(localized(replaysLabel), ambiguous), ambiguous);
    if (to == from) return;  // not even the chosen one fits
    std::string row = localized(replaysLabel);
    if (from > 0) row.append(ellipsis).append(" ");
    for (std::size_t at = from; at < to; ++at) {
        if (at == chosenAt) history.chosenColumn = widthOf(row, ambiguous);
        row.append(labels[at]).append(at + 1 < to ? " " : "");
    }
    if (to < labels.size()) row.append(" ").append(ellipsis);
    history.chosenLabel = labels[chosenAt];
    if (chosenAt < from || chosenAt >= to) history.chosenColumn.reset();
    history.replaysRow = static_cast<int>(history.rows.size());
    history.rows.push_back(row);
}
}  // namespace

HistoryRows historyRows(const BoardGame& game, int width, AmbiguousWidth ambiguous, int chosen) {
    HistoryRows history;
    std::string counts;
    std::vector<std::string> pieces;
    pieces.push_back(std::to_string(game.played) + localized("回プレイ"));
    if (game.brokenOff > 0) pieces.push_back(localized("（中断") + std::to_string(game.brokenOff) + localized("回）"));
    appendWhileFits(counts, pieces, width, ambiguous);
    if (game.results.empty()) {
        history.rows.push_back(counts);
        return history;
    }

    // On the same row, oldest first as the chart runs; where not all fit, the newest stay.
    std::string last = counts + localized("　最近：");
    const auto results = lastResults(game);
    std::size_t from = results.size();
    int used = widthOf(last, ambiguous);
    while (from > 0) {
        const int piece = widthOf(resultText(game, results[from - 1].value) + " ", ambiguous);
        if (used + piece > width) break;
        used += piece;
        --from;
    }
    for (std::size_t at = from; at < results.size(); ++at) last += resultText(game, results[at].value) + " ";
    history.rows.push_back(from < results.size() ? last : counts);
    addReplaysRow(history, game, width, ambiguous, chosen);

    // Block characters are of ambiguous width: where the terminal draws them
    // wide it takes them from its Japanese font, which may lack them (the
    // IPA fonts do); digits are in every such font, and as wide.
    const ChartGlyphs glyphs = ambiguous == AmbiguousWidth::Wide ? ChartGlyphs::digits : ChartGlyphs::blocks;
    const std::string label = localized(chartLabel);
    const int labelWidth = widthOf(label, ambiguous);
    const int barWidth = widthOf(glyphs == ChartGlyphs::digits ? "１" : "█", ambiguous);
    const ResultChart chart = resultChart(game, (width - labelWidth) / barWidth);
    if (chart.columns == 0) return history;
    const std::string bars = chartText(chart, glyphs);
    history.chartRow = static_cast<int>(history.rows.size());
    history.rows.push_back(label + bars);
    if (chart.recordColumn) {
        // Every bar is one glyph of three bytes.
        history.recordBar = bars.substr(static_cast<std::size_t>(*chart.recordColumn) * 3, 3);
        history.chartRecordColumn = labelWidth + *chart.recordColumn * barWidth;
        // Marked beside it too, for a terminal without colours.
        const int markColumn = *history.chartRecordColumn;
        const std::string mark =
            widthOf(recordMark, ambiguous) + markColumn + widthOf(localized(recordMarkLabel), ambiguous) <= width
                ? std::string(recordMark) + localized(recordMarkLabel)
                : std::string(recordMark);
        history.rows.push_back(std::string(static_cast<std::size_t>(markColumn), ' ') + mark);
    }
    return history;
}

void drawPanel(Canvas& canvas, int top, const PanelFacts& facts) {
    const int width = std::min(canvas.columns() - 2, 103);  // four columns of the board at most
    if (width < 20 || facts.game < 0 || facts.game > gameCount) return;
    const int left = (canvas.columns() - width) / 2;
    int row = top;
    if (facts.game > 0) {
        // The history takes the rows the board of all records leaves over;
        // where the whole board does not fit, the history comes first and a
        // shorter board takes the rest.
        const int rulesRows =
            2 + static_cast<int>(rulesLines(facts.game, width, canvas.rows() - top, canvas.ambiguous()).size()) +
            (!facts.playing && !facts.world.empty() ? 1 : 0);
        const int boardRows = facts.playing ? 0 : 1 + 1 + boardRowsFor(width);
        const int spare = canvas.rows() - top - rulesRows;
        int historyRoom = spare - boardRows;
        if (spare < boardRows && facts.board) {
            const BoardGame& shown = facts.board->games[static_cast<std::size_t>(facts.game - 1)];
            historyRoom =
                std::min(spare, static_cast<int>(historyRows(shown, width - 2, canvas.ambiguous()).rows.size()));
        }
        const int after = drawGame(canvas, row, left, width, facts, historyRoom);
        if (after == row) return;
        row = after + 1;
    }
    if (!facts.playing) drawBoard(canvas, row, left, width, facts);
}

}  // namespace yubisaki::terminal
