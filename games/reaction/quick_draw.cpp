// quick_draw.cpp: games 15 to 17, wait for the signal and strike its key at once.
#include <array>
#include <string>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"
#include "games/reaction/fsec.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {

// The phases that TimeLeft stands for in these games.
constexpr int waiting = 2;
constexpr int signalSet = 1;

// The fixed text before the counter: while waiting, and with the signal in
// slot 1, 2 or 3 (game 15 has one slot only).
struct QuickDrawTexts {
    std::string_view waiting;
    std::array<std::string_view, 3> signal;
};

// Game 15 has one place for its signal, whatever slot RandVal names.
constexpr QuickDrawTexts normalTexts{
    translatable("   カウンター  "),
    {translatable(" ！ カウンター  "), translatable(" ！ カウンター  "), translatable(" ！ カウンター  ")}};
constexpr QuickDrawTexts chooseTexts{
    translatable("[　・　・　] カウンター  "),
    {translatable("[！・？・？] カウンター  "), translatable("[？・！・？] カウンター  "),
     translatable("[？・？・！] カウンター  ")}};
constexpr QuickDrawTexts hiddenCharacterTexts{
    translatable("[　・　・　] カウンター  "),
    {translatable("[チ・千・千] カウンター  "), translatable("[千・チ・千] カウンター  "),
     translatable("[千・千・チ] カウンター  ")}};

const QuickDrawTexts& textsOf(int game) {
    return game == 16 ? chooseTexts : game == 17 ? hiddenCharacterTexts : normalTexts;
}

std::string quickDrawCaption(std::string_view text, Fixed4 counter) { return localized(text) + plainText(counter); }

}  // namespace

std::vector<std::string> Fsec::quickDrawCaptions(int gameNo) {
    const QuickDrawTexts& texts = textsOf(gameNo);
    std::vector<std::string> captions{quickDrawCaption(texts.waiting, widestCount(4))};
    for (const std::string_view signal : texts.signal) captions.push_back(quickDrawCaption(signal, widestCount(4)));
    return captions;
}

// Shows the caption of the phase, with the counter.
void Fsec::showQuickDrawCaption() {
    const QuickDrawTexts& texts = textsOf(m.GameNo);
    const std::string_view* signalText = numbered(texts.signal, m.GameNo == 15 ? 1 : m.RandVal);
    const bool signalOnShow = m.TimeLeft == signalSet && signalText != nullptr;
    caption(quickDrawCaption(signalOnShow ? *signalText : texts.waiting, m.Score));
}

void Fsec::Normalmikiri() {
    if (m.TimeLeft == waiting) {
        // All five draws run, each rewriting the caption, even after one of
        // them has set the signal: the fifth decides what stays on show.
        for (m.LoopIdx2 = 1; m.LoopIdx2 <= 5; ++m.LoopIdx2) {
            m.RandVal = drawWhole(100, 1);
            const bool signal = m.RandVal == 1;
            if (signal) m.TimeLeft = signalSet;
            const QuickDrawTexts& texts = textsOf(15);
            caption(quickDrawCaption(signal ? texts.signal[0] : texts.waiting, m.Score));
        }
    } else if (m.TimeLeft == signalSet) {
        m.Score += 1;
        showQuickDrawCaption();
    }
}

void Fsec::Chooesmikiri() { chooseSlotStep(); }

void Fsec::Kamikakusi() { chooseSlotStep(); }

void Fsec::chooseSlotStep() {
    if (m.TimeLeft == waiting) {
        m.RandVal = drawWhole(100, 1);
        if (m.RandVal >= 1 && m.RandVal <= 3) m.TimeLeft = signalSet;
        showQuickDrawCaption();
    } else if (m.TimeLeft == signalSet) {
        m.Score += 1;
        showQuickDrawCaption();
    }
}

// Keys never touch the caption: a penalty shows with the next tick.
void Fsec::quickDrawKey(GameKey key) {
    if (m.GameNo == 15 && key != GameKey::X) return;  // game 15 knows X only
    if (m.TimeLeft == waiting) {
        m.Score += 3;  // false start
    } else if (m.TimeLeft == signalSet) {
        const bool right = m.GameNo == 15 || slotOf(key) == m.RandVal;
        if (right) {
            m.TimeLeft = 0;  // stopped; the next tick ends the game
        } else {
            m.Score += 3;
        }
    }
}

}  // namespace yubisaki
