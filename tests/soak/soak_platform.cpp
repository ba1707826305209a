// soak_platform.cpp: windows, boxes, draws and the records file of the soak.
#include "soak/soak_platform.h"

#include <algorithm>
#include <cmath>

#include "core/fixed4.h"
#include "support/records_check.h"

namespace yubisaki::soak {

void SoakPlatform::setCaption(WindowId window, std::string_view text) {
    if (!validUtf8(text)) fault("caption of " + nameOf(window) + " is not valid UTF-8");
    captions[window] = text;
    ++captionChanges;
}

void SoakPlatform::showWindow(WindowId window) {
    std::erase(activation, window);
    activation.push_back(window);
    shownWindows[window] = true;
}

void SoakPlatform::hideWindow(WindowId window) {
    std::erase(activation, window);
    shownWindows[window] = false;
}

void SoakPlatform::closeWindow(WindowId window) {
    hideWindow(window);
    captions[window].clear();
}

void SoakPlatform::quit() {
    quitCalled = true;
    shownWindows = {};
    timers = {};
    activation.clear();
}

int SoakPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    Box box{std::string(text), title ? std::optional<std::string>(std::string(*title)) : std::nullopt, buttons};
    if (!validUtf8(box.text) || (box.title && !validUtf8(*box.title))) fault("a box text is not valid UTF-8");
    ++boxes;
    eventBoxes.push_back(box);
    if (onBox) onBox(box);
    if (buttons == Buttons::Ok) return answerOk;
    return sayYes && sayYes(box) ? answerYes : answerNo;
}

double SoakPlatform::random() {
    ++draws;
    // The two ends of [0, 1) come up far more often than by chance.
    const int kind = std::uniform_int_distribution<int>(0, 19)(dice_);
    if (kind == 0) return 0.0;
    if (kind == 1) return std::nextafter(1.0, 0.0);
    return std::uniform_real_distribution<double>(0.0, 1.0)(dice_);
}

FileReplaced SoakPlatform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    std::string contents;
    const FileReplaced replaced = Platform::replaceFile(path, limit, [&](const FileContents& current) {
        FileUpdate next = update(current);
        contents = next.contents;
        return next;
    });
    if (replaced.error) return replaced;
    if (!testing::isWellFormedRecordsFile(contents))
        fault("records written are not 33 plain decimal lines:\n" + contents);
    const FileContents onDisk = readFile(path, limit);
    if (onDisk.error || onDisk.text != contents) fault("the records file does not hold what was written");
    if (onDisk.identity != replaced.identity) fault("the records file is not the one written");
    const ParsedRecords parsed = parseRecords(contents);
    if (parsed.damaged) fault("the records written read back as damaged");
    written = parsed.records;
    ++saves;
    return replaced;
}

std::optional<WindowId> SoakPlatform::activeWindow() const {
    if (activation.empty()) return std::nullopt;
    return activation.back();
}

bool validUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int follow = 1; follow < length; ++follow) {
            const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(follow)]);
            if ((byte >> 6) != 0x2) return false;
            code = (code << 6) | (byte & 0x3F);
        }
        constexpr std::array<std::uint32_t, 5> lowest{0, 0, 0x80, 0x800, 0x10000};
        if (code < lowest[static_cast<std::size_t>(length)] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace yubisaki::soak
