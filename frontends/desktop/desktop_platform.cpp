// desktop_platform.cpp: windows, boxes, keys and ticks of the Qt front end.
#include "frontends/desktop/desktop_platform.h"

#include <algorithm>
#include <chrono>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace yubisaki::desktop {

namespace {
QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int leastBoxTextColumns = 32;

// The system breaks lines with CR LF; a label breaks them at LF.
QString boxText(std::string_view text) {
    QString shown = qtText(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    return shown;
}
}  // namespace

std::int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DesktopPlatform::DesktopPlatform(const FrontEndOptions& options, Clock clock)
    : clock_(std::move(clock)), random_(options.seed), program_(*this, options.program) {
    for (WindowId id : allWindows) windows_[windowIndex(id)] = std::make_unique<TitleWindow>(id, *this);
    tickTimer_.setSingleShot(true);
    tickTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tickTimer_, &QTimer::timeout, [this] { deliverDueTicks(); });
}

DesktopPlatform::~DesktopPlatform() { tickTimer_.stop(); }

void DesktopPlatform::start() { program_.start(); }

int DesktopPlatform::run() {
    start();
    if (ended_) return 0;
    eventLoopRunning_ = true;
    QApplication::exec();
    eventLoopRunning_ = false;
    return 0;
}

void DesktopPlatform::deliverDueTicks() {
    if (ended_ || boxesOpen_ > 0) return;
    const std::int64_t now = clock_();
    timers_.dropDueBy(now - catchUpLimitMs);
    timers_.deliverDue(
        now, [this](const TimerSchedule::Due& due) { program_.tick(due.window); }, [this] { return ended_; });
    armTickTimer();
}

void DesktopPlatform::armTickTimer() {
    const auto due = timers_.next();
    if (ended_ || boxesOpen_ > 0 || !due) {
        tickTimer_.stop();
        return;
    }
    const std::int64_t wait = std::max<std::int64_t>(0, due->time - clock_());
    tickTimer_.start(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
}

void DesktopPlatform::setCaption(WindowId window, std::string_view text) { this->window(window).setCaption(text); }

void DesktopPlatform::showWindow(WindowId window) {
    TitleWindow& shown = this->window(window);
    shown.show();
    shown.raise();
    shown.activateWindow();
}

void DesktopPlatform::hideWindow(WindowId window) {
    this->window(window).hide();
}

void DesktopPlatform::closeWindow(WindowId window) {
    hideWindow(window);
    this->window(window).setCaption("");  // a window opened again starts with no caption
}

void DesktopPlatform::setGeometry(WindowId window, Geometry twips) { this->window(window).place(twips); }

void DesktopPlatform::setTimer(WindowId window, int intervalMs) {
    timers_.set(window, intervalMs, clock_());
    armTickTimer();
}

QWidget* DesktopPlatform::boxParent() const {
    const auto active = program_.activeWindow();
    return active ? windows_[windowIndex(*active)].get() : nullptr;
}

int DesktopPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    ++boxesOpen_;
    tickTimer_.stop();
    QMessageBox box(boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(qtText(title.value_or(programTitle)));
    box.setTextFormat(Qt::PlainText);  // the texts are the system's, never markup
    box.setText(boxText(text));
    // A short text makes a box too narrow for its title beside the window
    // manager's buttons.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * leastBoxTextColumns);
    if (buttons == Buttons::YesNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.exec();
    --boxesOpen_;
    // Ticks that fell due while the box was open are dropped, not queued.
    timers_.dropDueBy(clock_());
    armTickTimer();
    if (buttons == Buttons::Ok) return answerOk;
    // Closed any other way than by Yes (its close box, Esc) is No.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? answerYes : answerNo;
}

void DesktopPlatform::reseedRandomFromClock() {
    using namespace std::chrono;
    random_.reseed(static_cast<std::uint64_t>(steady_clock::now().time_since_epoch().count()));
}

void DesktopPlatform::quit() {
    // All windows go at once; no handler runs.
    ended_ = true;
    tickTimer_.stop();
    for (auto& window : windows_) window->hide();
    // Only a running loop is told: Qt would refuse every later modal loop.
    if (eventLoopRunning_) QCoreApplication::exit(0);
}

void DesktopPlatform::keyStroke(WindowId window, const Key& key, bool repeat) {
    program_.keyGoesDown(window, key, repeat);
}

void DesktopPlatform::keyReleased(WindowId window, const Key& key) { program_.keyGoesUp(window, key); }

void DesktopPlatform::closeBoxUsed(WindowId window) { program_.closeBox(window); }

}  // namespace yubisaki::desktop
