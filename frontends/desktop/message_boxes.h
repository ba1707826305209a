// message_boxes.h: the modal message boxes of the Qt front end, one reused box per kind, placed beside the bar.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QFontMetrics>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "core/localized.h"
#include "core/platform.h"
#include "frontends/desktop/title_window.h"

namespace yubisaki::desktop {

// Where a box of `box` size opens for a title bar whose frame is `bar`:
// below it, else above it, else beside it, centred on it as far as the
// screen's `available` area allows, and always wholly inside that area.
QPoint boxPosition(QRect bar, QSize box, QRect available);

// A box's text as its label shows it: the system's line breaks (CR LF) as
// line feeds, and each line wrapped to `width` pixels in `font` by the
// system's one line-breaking rule, its wraps marked with U+2028 (a line
// separator, which Qt breaks at as it does at a line feed) so that the
// text the system gave stays apart from how it was laid out.
inline constexpr char16_t wrapMark = u'\u2028';
QString wrappedBoxText(std::string_view text, const QFont& font, int width);
// The longest line of a box text, in pixels.
int widestLine(const QString& shown, const QFontMetrics& metrics);

// The button texts of a Japanese Windows, whatever the locale.
inline constexpr std::string_view yesText = translatable("はい");
inline constexpr std::string_view noText = translatable("いいえ");
inline constexpr std::string_view okText = "OK";

class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();

    // Shows a box and waits until it is dismissed; `bar` is the window whose
    // caption the box is about (none: the box opens centred on the screen).
    // With `closeAfterMs` the box closes itself after that long (OK, or No).
    int show(std::string_view text, std::string_view title, Buttons buttons, TitleWindow* bar,
             std::optional<int> closeAfterMs = std::nullopt);

    // The box of a kind, made on first use; tests look at it while it is open.
    QMessageBox& box(Buttons buttons);

private:
    std::unique_ptr<QMessageBox> ok_;
    std::unique_ptr<QMessageBox> yesNo_;
};

}  // namespace yubisaki::desktop
