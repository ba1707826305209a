// message_boxes.cpp: reused QMessageBoxes with Japanese buttons, whole texts and a place beside the bar.
#include "frontends/desktop/message_boxes.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "core/line_breaks.h"
#include "frontends/desktop/qt_text.h"
#include "frontends/desktop/window_frame.h"

namespace yubisaki::desktop {

namespace {
QLabel* textLabel(QMessageBox& box) { return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

// How wide a box's text may be before the box wraps it itself: what
// QMessageBox allows (half the screen, 500 pixels at most), less the room
// beside the label. The box is asked again once it is laid out.
int firstWrapWidth(const QMessageBox& box, const QScreen* screen) {
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int iconRoom = box.icon() == QMessageBox::NoIcon ? 0 : 64;
    return std::max(std::min(screenWidth / 2, 500) - 60 - iconRoom, 120);
}
}  // namespace

QString wrappedBoxText(std::string_view text, const QFont& font, int width) {
    // In 64ths of a pixel: whole pixels per character would add up short.
    constexpr int unit = 64;
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    QHash<char32_t, int> widths;
    const auto widthOf = [&](char32_t code) {
        auto found = widths.find(code);
        if (found == widths.end())
            found = widths.insert(
                code, static_cast<int>(std::ceil(exact.horizontalAdvance(QString::fromUcs4(&code, 1)) * unit)));
        return *found;
    };
    // A line as a whole may still take a pixel more (kerning): it is wrapped narrower then.
    const auto wrapped = [&](std::string_view line) {
        QStringList lines;
        for (int room = width * unit; room > 0; room -= unit) {
            lines.clear();
            int widest = 0;
            for (const std::string& piece : wrapLines(line, room, widthOf)) {
                lines << qtText(piece);
                widest = std::max(widest, metrics.horizontalAdvance(lines.back()));
            }
            if (widest <= width || lines.size() == static_cast<qsizetype>(line.size())) break;
        }
        return lines.join(QChar(wrapMark));
    };
    // The system's own breaks first: each of its lines is wrapped alone.
    QStringList shown;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\r' && text[at] != '\n') continue;
        shown << wrapped(text.substr(start, at - start));
        if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    return shown.join(QChar('\n'));
}

int widestLine(const QString& shown, const QFontMetrics& metrics) {
    int widest = 0;
    QString unified = shown;
    unified.replace(QChar(wrapMark), QChar('\n'));
    for (const QString& line : unified.split(QChar('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

namespace {
// A QMessageBox that opens where boxPosition says, once it knows its size.
class PlacedBox final : public QMessageBox {
public:
    QPointer<TitleWindow> bar;

    // Sets the text, wrapped for the screen the box opens on.
    void setSystemText(std::string_view text) {
        text_ = text;
        const QScreen* screen = bar ? bar->screen() : QGuiApplication::primaryScreen();
        if (QLabel* label = textLabel(*this))
            setText(wrappedBoxText(text_, label->font(), firstWrapWidth(*this, screen)));
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // lays the text out and fixes the size
        wrapToLabel();
        // A short text would leave the title no room beside the buttons.
        const int titleWidth = widthForTitle(windowTitle());
        if (titleWidth > width()) setFixedWidth(titleWidth);
        const QScreen* screen = bar ? bar->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        // Boxes wear the frame the bars wear. A hidden window's frame as Qt
        // reports it is stale, so the client area is placed, not the frame.
        const QMargins frame = expectedFrameMargins();
        const QRect available = screen->availableGeometry();
        const QRect barFrame = bar ? bar->barFrame() : QRect(available.center(), QSize(0, 0));
        const QPoint place = boxPosition(barFrame, size().grownBy(frame), available);
        clientPlace_ = place + QPoint(frame.left(), frame.top());
        setGeometry(QRect(clientPlace_, size()));
        // A window manager busy with the box before it may map this one
        // where it was made; once it is shown it goes where it belongs.
        for (int wait : {50, 250})
            QTimer::singleShot(wait, this, [this] {
                if (isVisible() && geometry().topLeft() != clientPlace_) setGeometry(QRect(clientPlace_, size()));
            });
        if (bar && windowHandle() && bar->windowHandle()) windowHandle()->setTransientParent(bar->windowHandle());
    }

private:
    // Where the box found its label too narrow for the lines (it would wrap
    // them again, anywhere), they are wrapped to the label's width.
    void wrapToLabel() {
        QLabel* label = textLabel(*this);
        if (!label) return;
        for (int round = 0; round < 2; ++round) {
            const int room = label->contentsRect().width();
            if (widestLine(text(), label->fontMetrics()) <= room) return;
            setText(wrappedBoxText(text_, label->font(), room));  // the box lays itself out again
        }
    }

    std::string text_;
    QPoint clientPlace_;
};
}  // namespace

QPoint boxPosition(QRect bar, QSize box, QRect available) {
    const int centredLeft = bar.center().x() - box.width() / 2;
    const int centredTop = bar.center().y() - box.height() / 2;
    const int left = keptWithin(centredLeft, box.width(), available.left(), available.right() + 1);
    const int top = keptWithin(centredTop, box.height(), available.top(), available.bottom() + 1);
    if (bar.bottom() + 1 + box.height() <= available.bottom() + 1) return {left, bar.bottom() + 1};
    if (bar.top() - box.height() >= available.top()) return {left, bar.top() - box.height()};
    if (bar.right() + 1 + box.width() <= available.right() + 1) return {bar.right() + 1, top};
    if (bar.left() - box.width() >= available.left()) return {bar.left() - box.width(), top};
    return {left, keptWithin(bar.bottom() + 1, box.height(), available.top(), available.bottom() + 1)};
}

MessageBoxes::MessageBoxes() = default;
MessageBoxes::~MessageBoxes() = default;

QMessageBox& MessageBoxes::box(Buttons buttons) {
    std::unique_ptr<QMessageBox>& kept = buttons == Buttons::YesNo ? yesNo_ : ok_;
    if (kept) return *kept;
    kept = std::make_unique<PlacedBox>();
    QMessageBox& made = *kept;
    made.setWindowModality(Qt::ApplicationModal);
    // Placed by us from the first time on: a box whose window is made
    // without a position of its own is put where the window manager likes.
    made.setGeometry(0, 0, 1, 1);
    made.setTextFormat(Qt::PlainText);  // the texts are the system's, never markup
    if (buttons == Buttons::YesNo) {
        made.setIcon(QMessageBox::Question);
        made.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        made.button(QMessageBox::Yes)->setText(qtText(localized(yesText)));
        made.button(QMessageBox::No)->setText(qtText(localized(noText)));
        made.setDefaultButton(QMessageBox::Yes);
        made.setEscapeButton(QMessageBox::No);
    } else {
        made.setIcon(QMessageBox::NoIcon);
        made.setStandardButtons(QMessageBox::Ok);
        made.button(QMessageBox::Ok)->setText(qtText(okText));
    }
    return made;
}

int MessageBoxes::show(std::string_view text, std::string_view title, Buttons buttons, TitleWindow* bar,
                       std::optional<int> closeAfterMs) {
    QMessageBox& shown = box(buttons);
    static_cast<PlacedBox&>(shown).bar = bar;
    shown.setWindowTitle(qtText(title));
    static_cast<PlacedBox&>(shown).setSystemText(text);
    if (buttons == Buttons::YesNo) shown.setDefaultButton(QMessageBox::Yes);
    QTimer closer;
    if (closeAfterMs) {
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, &shown, [&shown, buttons] {
            shown.button(buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::No)->click();
        });
        closer.start(*closeAfterMs);
    }
    shown.exec();
    if (buttons == Buttons::Ok) return answerOk;
    // Closed any other way than by Yes (its close box, Esc) is No.
    return shown.clickedButton() == shown.button(QMessageBox::Yes) ? answerYes : answerNo;
}

}  // namespace yubisaki::desktop
