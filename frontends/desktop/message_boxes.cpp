// message_boxes.cpp: reused QMessageBoxes with Japanese buttons, whole texts and a place beside the bar.
#include "frontends/desktop/message_boxes.h"

#include <algorithm>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "frontends/desktop/qt_text.h"
#include "frontends/desktop/window_frame.h"

namespace yubisaki::desktop {

namespace {
// The system breaks lines with CR LF; a label breaks them at LF.
QString boxText(std::string_view text) {
    QString shown = qtText(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    return shown;
}

// A QMessageBox that opens where boxPosition says, once it knows its size.
class PlacedBox final : public QMessageBox {
public:
    QPointer<TitleWindow> bar;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // lays the text out and fixes the size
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
        made.button(QMessageBox::Yes)->setText(qtText(yesText));
        made.button(QMessageBox::No)->setText(qtText(noText));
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
    shown.setText(boxText(text));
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
