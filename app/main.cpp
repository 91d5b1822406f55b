// The program: the application object, the control panel and the argument vector.

#include <QApplication>
#include <cstdio>

#include "core/frm_control.h"
#include "platform/toolkit/focus_style.h"
#include "rules/version.h"

namespace {

void printUsage() {
    std::printf(
        "Usage: zelmor [/h] [/p] [FILE...]\n"
        "A desktop AVI player with a play list of files, each with its own settings.\n\n"
        "  FILE          an AVI file to add to the play list, or one settings file\n"
        "                (*.zelmor) to load: its list, settings and selection\n"
        "  /h            with a settings file: hide the control panel once a video shows\n"
        "  /p            with a settings file: start playback\n"
        "  --help        show this help and exit\n"
        "  --version     show the version and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Both options are looked for before QApplication is built, so they also work where there is
    // no display. The arguments are checked in order and the first match wins: `a.avi --version
    // --help` prints the version and exits without a panel.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help") {
            printUsage();
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s %d.%d.%d\n%s\n", zelmor::kAppTitle, zelmor::kVersionMajor,
                        zelmor::kVersionMinor, zelmor::kVersionRevision, zelmor::kLegalNotice);
            return 0;
        }
    }
    QApplication app(argc, argv);
    zelmor::toolkit::installFocusStyle();  // the focus shows in light and dark palettes
    QApplication::setApplicationName(QString::fromLatin1(zelmor::kAppTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("zelmor"));  // matches zelmor.desktop
    QApplication::setQuitOnLastWindowClosed(false);  // the control panel ends the program
    // The list comes from Qt and not from argv, since QApplication takes out the options it
    // handles itself, such as -style. Its first entry is the program name, which the panel must
    // not get as a file.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    // Built after app and so destroyed before it, since widgets need a living QApplication.
    zelmor::frmControl panel(args);
    panel.show();
    panel.Form_Load();
    return QApplication::exec();
}
