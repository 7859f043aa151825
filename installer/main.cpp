// SPDX-License-Identifier: GPL-3.0-or-later
// The setup program. For now it runs the console unpack (/UNPACK="folder"); every other start
// ends with the built-in start-up failure message until the wizard exists.
#include "installer/config/Configuration.h"
#include "installer/payload/ConsoleUnpack.h"
#include "installer/payload/PayloadReader.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>

#include <iostream>

namespace {

// The installer's work folder, where each product keeps its copy of the payload resources.
QString workFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Installations/");
}

int startupFailure()
{
    // Built in: no language file may be loaded yet.
    std::cerr << "Installer: Initializing failed. Cannot proceed.\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    CPayloadReader reader;
    reader.Open(nullptr);
    CConfiguration configuration(&reader);
    QString productWorkFolder = workFolder();
    if (!configuration.Load(productWorkFolder))
        return startupFailure();

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    configuration.ParseArguments(arguments);

    // Option X chooses maintenance before UNPACK is looked at.
    const OptionValue unpack = configuration.GetUnpackTarget();
    if (configuration.GetUninstallTarget().given || !unpack.given)
        return startupFailure();
    const PayloadResult result = UnpackToConsole(reader, unpack.value, std::cout, std::cin);
    return result == PayloadResult::Ok ? 0 : 1;
}
