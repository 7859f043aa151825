// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ZintroApp.h"
#include "composer/views/MainDocumentTemplate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    AppEnvironment environment = AppEnvironment::fromProcess(arguments);
    environment.makeDocumentTemplate = [](CZintroApp& app) { return std::make_unique<MainDocumentTemplate>(app); };
    CZintroApp app(std::move(environment));
    return app.Run();
}
