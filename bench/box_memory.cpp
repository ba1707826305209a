// box_memory.cpp: heap growth per message box of the desktop front end, against a fresh QMessageBox per box.
// Usage: yubisaki_box_memory [BOXES]; prints bytes per box for both, on the display or Qt's offscreen platform.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "frontends/desktop/desktop_platform.h"
#include "games/game_windows.h"

namespace {

std::size_t heapInUse() { return mallinfo2().uordblks; }

// Clicks the button of whatever box is open.
void answerBoxes() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (!box->buttons().isEmpty()) box->buttons().front()->click();
    });
    timer->start(0);
}

// Lets the timers a box leaves behind (its late placement) run out: a
// player's box is open far longer than that, this loop's only microseconds.
void settle() {
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

// Bytes the heap grew by per box over `boxes` boxes, after ten to warm up.
double growthPerBox(int boxes, const std::function<void()>& showOne) {
    for (int warm = 0; warm < 10; ++warm) showOne();
    settle();
    const std::size_t before = heapInUse();
    for (int box = 0; box < boxes; ++box) showOne();
    settle();
    return (static_cast<double>(heapInUse()) - static_cast<double>(before)) / boxes;
}

}  // namespace

int main(int argc, char** argv) {
    const int boxes = argc > 1 ? std::atoi(argv[1]) : 200;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    yubisaki::desktop::prepareApplication();
    answerBoxes();
    const double fresh = growthPerBox(boxes, [] {
        QMessageBox box;
        box.setText(QStringLiteral("ストラ～～～イク！！"));
        box.exec();
    });
    yubisaki::desktop::DesktopPlatform platform(
        yubisaki::FrontEndOptions{{std::string("/dev/null/records"), yubisaki::gameFamilies()}, 1});
    const double reused =
        growthPerBox(boxes, [&] { platform.messageBox("ストラ～～～イク！！", std::nullopt, yubisaki::Buttons::Ok); });
    std::printf("heap growth per box over %d boxes: a fresh QMessageBox each %.0f bytes, the front end's %.0f bytes\n",
                boxes, fresh, reused);
    return 0;
}
