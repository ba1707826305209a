// soak_platform.cpp: windows, boxes, draws and the records file of the soak.
#include "soak/soak_platform.h"

#include <algorithm>
#include <cmath>

#include "core/fixed4.h"
#include "core/text.h"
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
    while (!text.empty()) {
        const Utf8Start start = utf8Start(text);
        if (start.kind != Utf8Start::Kind::character) return false;
        text.remove_prefix(start.length);
    }
    return true;
}

}  // namespace yubisaki::soak
