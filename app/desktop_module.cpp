// desktop_module.cpp: the desktop front end and the games as a module of its own, loaded only when it is asked for.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>

#include "app/records_location.h"
#include "core/localized.h"
#include "frontends/desktop/run_desktop.h"
#include "games/game_windows.h"

namespace {
std::string startNotice;

// Runs as the application is made; the box opens once its event loop runs,
// over the menu, so the player sees where the records are at the start.
void showStartNoticeSoon() {
    QTimer::singleShot(0, qApp, [] {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(yubisaki::noticeTitle),
                        QString::fromStdString(startNotice).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                        QMessageBox::Ok);
        box.exec();
    });
}
}  // namespace

// Looked up by name by the program; everything else in the module stays hidden.
// `notice`, when not null, is said once in a box at the start; `replay`,
// when not null, is the script of a kept game to play back instead.
extern "C" __attribute__((visibility("default"))) int yubisaki_run_desktop(const yubisaki::FrontEndOptions* options,
                                                                           const char* notice, const char* replay,
                                                                           int argc, char** argv) {
    // The module has its own copy of the system, so it makes its own game windows.
    yubisaki::FrontEndOptions own = *options;
    own.program.families = yubisaki::gameFamilies();
    yubisaki::setLanguage(own.language);
    if (notice && !replay) {  // a replay neither loads nor saves the records
        startNotice = notice;
        qAddPreRoutine(showStartNoticeSoon);
    }
    return yubisaki::runDesktop(own, argc, argv, replay ? std::optional<std::string>(replay) : std::nullopt);
}
