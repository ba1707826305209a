// fhae.cpp: the tick, the pattern draws and the keys of the fly and mark games.
#include "games/fly/fhae.h"

#include <optional>

#include "core/text.h"
#include "shell/program.h"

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

const DrawRule* drawRuleOf(int game) {
    if (game < 1 || game > static_cast<int>(drawRules.size())) return nullptr;
    return &drawRules[static_cast<std::size_t>(game - 1)];
}

// Z, X and C strike the left, middle and right slot.
std::optional<std::size_t> struckSlot(int character) {
    const std::string letter = keyLetter(character);
    if (letter == "Z") return 0;
    if (letter == "X") return 1;
    if (letter == "C") return 2;
    return std::nullopt;
}

// Pattern `number` of a table, or none when the number names no pattern.
template <std::size_t N>
const SlotPattern* numbered(const std::array<SlotPattern, N>& patterns, Fixed4 number) {
    if (!number.isWhole() || number < 1 || number > static_cast<std::int64_t>(N)) return nullptr;
    return &patterns[static_cast<std::size_t>(number.floor() - 1)];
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
    if (rule->period != 1 && m.TickCount != rule->period) return;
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
    const auto slot = struckSlot(character);
    if (!slot) return;
    // Before the first draw of a game SubCount names no pattern: no points.
    if (const SlotPattern* pattern = patternOnShow()) m.Score += pattern->points[*slot];
    showPlayCaption();
}

const SlotPattern* Fhae::patternOnShow() const {
    const DrawRule* rule = drawRuleOf(m.GameNo);
    if (!rule) return nullptr;
    return rule->marks ? numbered(markPatterns, m.SubCount) : numbered(flyPatterns, m.SubCount);
}

void Fhae::showPlayCaption() {
    caption(m.DispText + "　ポイント " + plainText(m.Score) + "　残り時間 " + m.TimeLeft.oneDecimal());
}

}  // namespace yubisaki
