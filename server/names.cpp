// names.cpp: libunistring's normalisation, case folding and character classes.
#include "server/names.h"

#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include <cstdlib>
#include <memory>

#include "core/localized.h"

namespace yubisaki::server {

namespace {

struct Freed {
    void operator()(uint8_t* text) const { std::free(text); }
};

std::string asString(const uint8_t* text, std::size_t length) { return {reinterpret_cast<const char*>(text), length}; }

// Characters that show nothing, move text about or are not characters at all.
bool invisible(ucs4_t c) {
    return uc_is_general_category(c, UC_CATEGORY_Cc) || uc_is_general_category(c, UC_CATEGORY_Cf) ||
           uc_is_general_category(c, UC_CATEGORY_Cs) || uc_is_general_category(c, UC_CATEGORY_Co) ||
           uc_is_general_category(c, UC_CATEGORY_Cn) || uc_is_general_category(c, UC_CATEGORY_Zl) ||
           uc_is_general_category(c, UC_CATEGORY_Zp) || uc_is_property_default_ignorable_code_point(c);
}

bool blank(ucs4_t c) { return uc_is_general_category(c, UC_CATEGORY_Zs); }

}  // namespace

NameCheck checkName(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    if (utf8.empty()) return {std::nullopt, std::string(translatable("名前が空です。"))};
    if (utf8.size() > 256) return {std::nullopt, std::string(translatable("名前は16文字までです。"))};
    if (u8_check(bytes, utf8.size()) != nullptr)
        return {std::nullopt, std::string(translatable("名前が UTF-8 の文字ではありません。"))};
    std::size_t length = 0;
    std::unique_ptr<uint8_t, Freed> nfc(u8_normalize(UNINORM_NFC, bytes, utf8.size(), nullptr, &length));
    if (!nfc) return {std::nullopt, std::string(translatable("名前を正規化できません。"))};
    const std::string shown = asString(nfc.get(), length);
    if (u8_mbsnlen(nfc.get(), length) > static_cast<std::size_t>(longestName))
        return {std::nullopt, std::string(translatable("名前は16文字までです。"))};
    ucs4_t first = 0, last = 0;
    for (const uint8_t* at = nfc.get(); at < nfc.get() + length;) {
        ucs4_t c = 0;
        at += u8_mbtouc(&c, at, static_cast<std::size_t>(nfc.get() + length - at));
        if (invisible(c)) return {std::nullopt, std::string(translatable("名前に制御文字か見えない文字があります。"))};
        if (first == 0) first = c;
        last = c;
    }
    if (blank(first) || blank(last))
        return {std::nullopt, std::string(translatable("名前の始めか終わりに空白があります。"))};
    std::size_t foldedLength = 0;
    std::unique_ptr<uint8_t, Freed> folded(
        u8_casefold(nfc.get(), length, nullptr, UNINORM_NFKC, nullptr, &foldedLength));
    if (!folded) return {std::nullopt, std::string(translatable("名前を正規化できません。"))};
    return {CheckedName{shown, asString(folded.get(), foldedLength)}, ""};
}

}  // namespace yubisaki::server
