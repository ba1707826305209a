// fhae.cpp: the tick, the pattern draws and the keys of the fly and mark games.
#include "games/fly/fhae.h"

#include "core/localized.h"
#include "core/keys.h"
#include "core/text.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {

// How often each game draws a new pattern, games 1 to 7 in order.
struct DrawRule {
    Int16 period;  // ticks between draws; 1 draws on every tick
    bool marks;    // circle and cross in place of flies
};
constexpr std::array<DrawRule, 7> drawRules{{
    {5, false},
    {4, false},
    {3, false},
    {1, false},
    {5, true},
    {4, true},
    {3, true},
}};

const DrawRule* drawRuleOf(int game) { return numbered(drawRules, game); }

std::string playCaption(std::string_view pattern, Fixed4 score, Fixed4 timeLeft) {
    return localized(pattern) + localized("　ポイント ") + plainText(score) + localized("　残り時間 ") +
           timeLeft.oneDecimal();
}

}  // namespace

void Fhae::KeyLoop() {
    if (m.GameState == 1) m.ReadyLoop();
}

void Fhae::T2_Timer() {
    KeyLoop();
    m.TimeLeft -= Fixed4::tenths(1);
    ++m.TickCount;
    if (m.GameState == 2) drawRule();
    if (m.GameState == 2 && m.TimeLeft == 0) m.ResultShow();
}

void Fhae::drawRule() {
    const DrawRule* rule = drawRuleOf(m.GameNo);
    if (!rule) return;
    // The draws set TickCount back to 0, so the count meets the period exactly.
    if (m.TickCount != rule->period) return;
    if (rule->marks)
        maLoop();
    else
        haeLoop();
}

void Fhae::haeLoop() { drawPattern(flyPatterns); }

void Fhae::maLoop() { drawPattern(markPatterns); }

template <std::size_t N>
void Fhae::drawPattern(const std::array<SlotPattern, N>& patterns) {
    reseedRandomFromClock();
    m.RandVal = drawWhole(static_cast<int>(N), 1);
    if (const SlotPattern* pattern = numbered(patterns, m.RandVal)) m.DispText = std::string(pattern->text);
    m.SubCount = m.RandVal;
    showPlayCaption();
    m.TickCount = 0;
}

void Fhae::Form_KeyPress(int character) {
    if (m.GameState != 2) return;
    const auto key = gameKeyOf(character);
    if (!key) return;
    // Before the first draw of a game SubCount names no pattern: no points.
    if (const SlotPattern* pattern = patternOnShow()) m.Score += pattern->pointsFor(*key);
    showPlayCaption();
}

const SlotPattern* Fhae::patternOnShow() const {
    const DrawRule* rule = drawRuleOf(m.GameNo);
    if (!rule || !m.SubCount.isWhole()) return nullptr;
    const std::int64_t number = m.SubCount.floor();
    return rule->marks ? numbered(markPatterns, number) : numbered(flyPatterns, number);
}

void Fhae::showPlayCaption() { caption(playCaption(m.DispText, m.Score, m.TimeLeft)); }

std::vector<std::string> Fhae::widestCaptions(int gameNo) const {
    const DrawRule* rule = drawRuleOf(gameNo);
    if (!rule) return {};
    // A key costs a point (ten for a cross) however fast it is pressed: the score may fall far below zero.
    std::vector<std::string> captions;
    const auto addEach = [&](const auto& patterns, Fixed4 score) {
        for (const SlotPattern& pattern : patterns)
            captions.push_back(playCaption(pattern.text, score, widestClock(2)));
    };
    if (rule->marks)
        addEach(markPatterns, widestCount(5, true));
    else
        addEach(flyPatterns, widestCount(4, true));
    return captions;
}

}  // namespace yubisaki
