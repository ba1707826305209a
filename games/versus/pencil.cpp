// pencil.cpp: games 28 to 30, the battle pencil: six faces that hit, miss or heal.
#include "games/versus/fvs.h"
#include "games/widest_figures.h"

#include <array>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
// What a face does: to the thrower's opponent (a hit), to the thrower (a heal), or nothing.
enum class Effect { miss, hit, heal };

struct Face {
    std::string_view text;
    Effect effect;
    int amount;
};

constexpr Face miss{translatable("ミス！"), Effect::miss, 0};

// Faces 1 to 6 of the attack (1), balance (2) and defense (3) pencils.
constexpr std::array<std::array<Face, 6>, 3> pencils{{
    {{miss,
      miss,
      miss,
      {translatable("相手に10"), Effect::hit, 10},
      {translatable("相手に50"), Effect::hit, 50},
      {translatable("相手に50"), Effect::hit, 50}}},
    {{miss,
      {translatable("相手に30"), Effect::hit, 30},
      {translatable("相手に30"), Effect::hit, 30},
      {translatable("相手に30"), Effect::hit, 30},
      {translatable("相手に40"), Effect::hit, 40},
      {translatable("相手に40"), Effect::hit, 40}}},
    {{{translatable("自分30回復"), Effect::heal, 30},
      {translatable("相手に20"), Effect::hit, 20},
      {translatable("相手に20"), Effect::hit, 20},
      {translatable("相手に20"), Effect::hit, 20},
      {translatable("相手に20"), Effect::hit, 20},
      {translatable("相手に20"), Effect::hit, 20}}},
}};

// A face and type outside the tables (a pencil not yet thrown) does nothing.
const Face* faceOf(int type, int face) {
    const auto* pencil = numbered(pencils, type);
    return pencil ? numbered(*pencil, face) : nullptr;
}

// HP has no upper limit: a heal may take it past the start value.
void apply(const Face* face, Fixed4& throwerHp, Fixed4& opponentHp) {
    if (face == nullptr) return;
    if (face->effect == Effect::hit) opponentHp -= face->amount;
    if (face->effect == Effect::heal) throwerHp += face->amount;
}

// The player's pencil type is fixed by the game: 28 attack, 29 balance, 30 defense.
int playerPencilType(int gameNo) { return gameNo - 27; }

std::string pencilCaption(Fixed4 mine, std::string_view face, Fixed4 theirs) {
    return localized("残りHP ") + plainText(mine) + "  " + localized(face) + localized("  相手残りHP ") +
           plainText(theirs);
}
}  // namespace

// A heal takes the points past their start, a hit below zero; either pencil's face may stand.
std::vector<std::string> FVS::pencilCaptions() {
    std::vector<std::string> captions;
    for (const auto& pencil : pencils)
        for (const Face& face : pencil)
            captions.push_back(pencilCaption(widestCount(3, true), face.text, widestCount(3, true)));
    return captions;
}

void FVS::Pencilmine() {
    m.RandVal = drawWhole(6, 1);
    PencilFace(1) = static_cast<Int16>(m.RandVal);
    if (const Face* face = faceOf(playerPencilType(m.GameNo), PencilFace(1))) m.DispText = std::string(face->text);
    caption(pencilCaption(m.Score, m.DispText, m.TimeLeft));
}

void FVS::throwPencil() {
    apply(faceOf(playerPencilType(m.GameNo), PencilFace(1)), m.Score, m.TimeLeft);
    Pencilcom();
}

void FVS::Pencilcom() {
    messageBox(localized(m.DispText), "Player Tune");
    m.RandVal = drawWhole(3, 1);
    EnemyPencilType = static_cast<Int16>(m.RandVal);
    m.RandVal = drawWhole(6, 1);
    PencilFace(2) = static_cast<Int16>(m.RandVal);
    const Face* face = faceOf(EnemyPencilType, PencilFace(2));
    apply(face, m.TimeLeft, m.Score);
    if (face != nullptr) m.DispText = std::string(face->text);
    messageBox(localized(m.DispText), "Enemy Tune");
}

}  // namespace yubisaki
