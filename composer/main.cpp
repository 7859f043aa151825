// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ZintroApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CZintroApp app(AppEnvironment::fromProcess(arguments));
    return app.Run();
}
