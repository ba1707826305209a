// desktop_fixture.cpp: the offscreen application, the box answerer and the player's steps.
#include "desktop_fixture.h"
#include "games/game_windows.h"

#include <fstream>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWindow>

namespace yubisaki::desktop::testing {

namespace {
QtMessageHandler standardHandler = nullptr;

// The offscreen platform says of raise() and size hints that it has none.
void quietOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (standardHandler) standardHandler(type, context, message);
}
}  // namespace

void ensureApplication() {
    if (QApplication::instance()) return;
    // YUBISAKI_TEST_DISPLAY=1 runs the widgets on the display of the session
    // (Xvfb with a window manager, for screenshots).
    if (qgetenv("YUBISAKI_TEST_DISPLAY") != "1") qputenv("QT_QPA_PLATFORM", "offscreen");
    standardHandler = qInstallMessageHandler(quietOffscreenNotices);
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the static objects at
    // exit outlives parts of Qt and crashes.
    new QApplication(argc, argv);
    prepareApplication();
}

std::string shownTitle(QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return (handle ? handle->title() : window.windowTitle()).toStdString();
}

std::string unwrapped(const QString& shown) {
    QString text = shown;
    text.remove(QChar(wrapMark));
    return text.toStdString();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

BoxAnswerer::BoxAnswerer() {
    ensureApplication();
    poll_.setInterval(1);
    QObject::connect(&poll_, &QTimer::timeout, [this] { answerOpenBox(); });
    poll_.start();
}

void BoxAnswerer::answer(std::initializer_list<QMessageBox::StandardButton> buttons) {
    answers_.insert(answers_.end(), buttons);
}

std::vector<std::string> BoxAnswerer::texts() const {
    std::vector<std::string> result;
    for (const SeenBox& box : seen) result.push_back(box.text);
    return result;
}

void BoxAnswerer::answerOpenBox() {
    // whileOpen may wait in an event loop of its own, where this timer fires too.
    if (answering_) return;
    const QScopedValueRollback<bool> answering(answering_, true);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen.push_back({box->windowTitle().toStdString(), unwrapped(box->text()), box->standardButtons(), box->icon(),
                    box->windowModality() == Qt::ApplicationModal});
    if (whileOpen) whileOpen();
    QMessageBox::StandardButton answer =
        box->standardButtons().testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    if (QAbstractButton* button = box->button(answer)) {
        button->click();
    } else {
        ADD_FAILURE() << "the box has no button " << answer << ": " << box->text().toStdString();
        box->reject();
    }
}

DesktopTest::DesktopTest() {
    ensureApplication();
    recordsPath = temporary.file("records.txt");
}

DesktopTest::~DesktopTest() { platform.reset(); }

void DesktopTest::begin(std::optional<std::string> path) {
    platform.reset();
    platform = std::make_unique<DesktopPlatform>(FrontEndOptions{{path.value_or(recordsPath), gameFamilies()}, 1},
                                                 [this] { return now; });
    platform->start();
}

void DesktopTest::advance(std::int64_t milliseconds) {
    now += milliseconds;
    platform->deliverDueTicks();
}

void DesktopTest::press(WindowId id, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text, autoRepeat);
    QApplication::sendEvent(&window(id), &event);
}

void DesktopTest::release(WindowId id, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers,
                          bool autoRepeat) {
    QKeyEvent event(QEvent::KeyRelease, qtKey, modifiers, text, autoRepeat);
    QApplication::sendEvent(&window(id), &event);
}

void DesktopTest::key(WindowId id, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers) {
    press(id, qtKey, text, modifiers);
    release(id, qtKey, text, modifiers);
}

void DesktopTest::startGame(int game) {
    for (int step = 0; step < game; ++step) key(win::Fmain, Qt::Key_C, "c");
    advance(100);
    key(win::Fmain, Qt::Key_X, "x");
}

}  // namespace yubisaki::desktop::testing
