// SPDX-License-Identifier: GPL-3.0-or-later
// The setup program: installs, repairs or removes the products of its payload through its
// wizard (or silently, by the SilentMode setting), or unpacks the payload (/UNPACK="folder").
#include "installer/controller/MainWindow.h"

#include <QApplication>

namespace {

// Without a display the program still runs silently and unpacks on the console.
void useOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    // Pages come and go; only the controller ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    int exitCode = 0;
    bool closed = false;
    ControllerServices services;
    services.arguments = arguments;
    services.closed = [&](int code) {
        exitCode = code;
        closed = true;
        QApplication::exit(code);
    };
    CMainWindow controller(std::move(services));
    controller.Initialize();
    if (!closed)
        QApplication::exec();
    return exitCode;
}
