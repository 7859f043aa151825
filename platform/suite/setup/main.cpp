// SPDX-License-Identifier: GPL-3.0-or-later
// Records a suite installation in the registry, as the suite's own installer would:
//   zintro_suite_setup [--manufacturer NAME] [--language CODE] [--resource NAME] [--help-path DIR]
//   zintro_suite_setup --remove
#include "platform/suite/SuiteSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Command-line tool that writes or removes the suite's registry values and reports the result as
// its exit code, 0 for success and 1 with a message on stderr for failure. After parsing, --remove
// takes precedence and the other options are ignored; otherwise the option values fill a
// SuiteInstallation that goes to writeSuiteInstallation.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Created before the options because its initial members serve as their defaults; a call
    // without arguments records "Kavex", "ENG" and "Standard".
    SuiteInstallation installation;
    QCommandLineParser parser;
    const QCommandLineOption manufacturer(QStringLiteral("manufacturer"), QStringLiteral("Manufacturer name."),
                                          QStringLiteral("name"), installation.manufacturer);
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Current language."),
                                      QStringLiteral("code"), installation.language);
    const QCommandLineOption resource(QStringLiteral("resource"), QStringLiteral("Current resource."),
                                      QStringLiteral("name"), installation.resource);
    // Has no default, so leaving it out yields an empty string and no help path is written.
    const QCommandLineOption helpPath(QStringLiteral("help-path"), QStringLiteral("Folder of the help files."),
                                      QStringLiteral("dir"));
    const QCommandLineOption remove(QStringLiteral("remove"), QStringLiteral("Remove the recorded installation."));
    parser.addOptions({manufacturer, language, resource, helpPath, remove});
    parser.addHelpOption();
    // Ends the program itself on --help or an unknown option, so nothing below runs then.
    parser.process(app);

    if (parser.isSet(remove)) {
        if (removeSuiteInstallation())
            return 0;
        std::fprintf(stderr, "zintro_suite_setup: the suite's keys could not be removed\n");
        return 1;
    }
    installation.manufacturer = parser.value(manufacturer);
    installation.language = parser.value(language);
    installation.resource = parser.value(resource);
    installation.helpPath = parser.value(helpPath);
    if (!writeSuiteInstallation(installation)) {
        std::fprintf(stderr, "zintro_suite_setup: the suite's keys could not be written\n");
        return 1;
    }
    return 0;
}
