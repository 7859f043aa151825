// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/ComposerMain.h"

#include "composer/app/ZintroApp.h"
#include "composer/views/MainDocumentTemplate.h"

// Builds the environment from the arguments, adds the factory for the main document template
// before the application takes the environment over, and runs the application.
int RunComposer(const QStringList& arguments)
{
    AppEnvironment environment = AppEnvironment::fromProcess(arguments);
    environment.makeDocumentTemplate = [](CZintroApp& app) { return std::make_unique<MainDocumentTemplate>(app); };
    CZintroApp app(std::move(environment));
    return app.Run();
}
