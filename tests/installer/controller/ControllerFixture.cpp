// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/controller/ControllerFixture.h"

#include "platform/msi/PackageBuilder.h"
#include "platform/msi/PackageEngine.h"
#include "tests/installer/config/Utf16Text.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace controllertest {

// Nothing is started: the file name goes into the log and success is reported at once, whatever
// the timeout. The log is shared with the fixture's `actions`, so it can still be read after the
// controller and its launcher are gone.
bool RecordingLauncher::RunAndWait(const QString& program, std::chrono::milliseconds)
{
    m_log->append(QFileInfo(program).fileName());
    return true;
}

bool RecordingLauncher::Launch(const QString& program, const QStringList&)
{
    // The prefix tells programs that were merely launched from those the controller waited for, as
    // both go into the same log.
    m_log->append(QStringLiteral("launch:") + QFileInfo(program).fileName());
    return true;
}

// A version 5 UUID is computed from its input, so the same stem and kind give the same GUID on
// each call. The configuration, the package and a test can therefore each work it out for
// themselves. The kind keeps a package's GUIDs apart: "Ap" is its product, "Au" its upgrade code
// and "Ac" its component.
QString ControllerFixture::guidOf(const QString& stem, char kind)
{
    const QUuid space = QUuid::fromString(QStringLiteral("{0F7C1E2A-6B3D-4A58-9E71-C2D4B6A8F013}"));
    return QUuid::createUuidV5(space, stem + QLatin1Char(kind)).toString(QUuid::WithBraces).toUpper();
}

ControllerFixture::ControllerFixture()
{
    m_program = m_dir.filePath(QStringLiteral("installer"));
    const QString graphic = m_dir.filePath(QStringLiteral("Resources/Graphic"));
    // The first step that fails ends the chain and leaves m_ready false, so tests should ask
    // isReady() first. The font comes last because QFile::copy doesn't create the folder it copies
    // into.
    m_ready = m_dir.isValid() && testsupport::writeFile(m_program, "no payload")
        && testsupport::copyTree(QStringLiteral(ZINTRO_PAYLOAD_SOURCE_DIR) + QStringLiteral("/Resources"),
                                 m_dir.filePath(QStringLiteral("Resources")))
        && testsupport::copyTree(QStringLiteral(ZINTRO_SKIN_DIR), graphic)
        && QFile::copy(QStringLiteral(ZINTRO_INSTALLER_FONT), graphic + QStringLiteral("/KVXFT.TTF"));
    // Must be set before a controller is created. The variable belongs to the whole process, so
    // two fixtures can't be alive side by side.
    qputenv("ZINTRO_REGISTRY_ROOT", m_dir.filePath(QStringLiteral("registry")).toUtf8());
}

ControllerFixture::~ControllerFixture()
{
    // The controller goes first, while the registry root it was created with is still set and its
    // folder exists.
    m_controller.reset();
    qunsetenv("ZINTRO_REGISTRY_ROOT");
}

bool ControllerFixture::writePayload(const std::vector<TestPackage>& packages, const QString& generalExtra,
                                     const QStringList& commonPre, const QStringList& commonPost)
{
    QString text = QStringLiteral("[GENERAL]\nTargetFolder=Product\nManufacturer=Testmaker\nDefaultLanguage=1033\n"
                                  "Languages=1033\nLoggingString=/L*\nEulaFilePrefix=EULA_\nEulaFileFormat=txt\n");
    // MainPackage names the last section: sections count from 1, so three packages give MSI3.
    // `generalExtra` still falls under [GENERAL] and has to end its own last line, as the next key
    // is added directly behind it.
    text += QStringLiteral("MainPackage=MSI") + QString::number(packages.size()) + u'\n' + generalExtra;
    for (const QString& program : commonPre)
        text += QStringLiteral("CustomActionPre=") + program + u'\n';
    for (const QString& program : commonPost)
        text += QStringLiteral("CustomActionPost=") + program + u'\n';
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const TestPackage& p = packages[i];
        text += QStringLiteral("\n[MSI") + QString::number(i + 1) + QStringLiteral("]\nName=") + p.stem
            + QStringLiteral(".msi\nVersion=") + p.version + QStringLiteral("\nDisplayName=Package ") + p.stem
            + QStringLiteral("\nProductGUID=") + guidOf(p.stem, 'p') + QStringLiteral("\nUpgradeCode=")
            + guidOf(p.stem, 'u') + QStringLiteral("\nUninstallMode=ALWAYS\n");
        for (const QString& program : p.pre)
            text += QStringLiteral("CustomActionPreMsi=") + program + u'\n';
        for (const QString& program : p.post)
            text += QStringLiteral("CustomActionPostMsi=") + program + u'\n';
        if (!p.customOptions.isEmpty())
            text += QStringLiteral("CustomOptions=") + p.customOptions + u'\n';

        msi::PackageManifest header;
        // These are the same GUIDs as ProductGUID and UpgradeCode in the section above. If they
        // differed, the configuration would describe another product than the package holds.
        header.productCode = guidOf(p.stem, 'p');
        header.upgradeCode = guidOf(p.stem, 'u');
        header.productName = QStringLiteral("Package ") + p.stem;
        header.manufacturer = QStringLiteral("Testmaker");
        header.version = p.version;
        header.language = 1033;
        const QString component = guidOf(p.stem, 'c');
        const QString file = p.stem + QStringLiteral(".txt");
        header.components.append({component, file});
        msi::PackageBuilder builder(header);
        // The component GUID ties the file to the component declared in the header.
        builder.addFile(file, "content of " + p.stem.toUtf8(), component);
        const QString packageFolder = m_dir.filePath(QStringLiteral("Installations/") + p.stem);
        // Each package lies in a folder named after its stem: A becomes Installations/A/A.msi. A
        // failure returns before the configuration is written.
        if (!QDir().mkpath(packageFolder) || !builder.write(packageFolder + u'/' + p.stem + QStringLiteral(".msi")))
            return false;
    }
    const ByteVector bytes = configtest::utf16File(text);
    return testsupport::writeFile(m_dir.filePath(QStringLiteral("Installations/Configuration.icf")),
                                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

CMainWindow& ControllerFixture::create(const QStringList& arguments, std::unique_ptr<ProgramLauncher> launcher)
{
    // The old controller is destroyed before `closed` is cleared, so a late report from it can't
    // end the new run. `actions`, `alerts` and `reboots` are not cleared and add up over several
    // runs.
    m_controller.reset();
    closed = false;
    ControllerServices services;
    services.programFile = m_program;
    services.arguments = arguments;
    services.launcher = launcher ? std::move(launcher) : std::make_unique<RecordingLauncher>(actions);
    // The callbacks hold `this`, so the controller must not outlive the fixture. A reboot is just
    // counted and reported as done.
    services.reboot = [this] {
        ++reboots;
        return true;
    };
    // `alertAnswer` is read when the alert comes, so a test can change it between two alerts.
    services.alert = [this](const QString& text, const QString&, int type) {
        alerts.push_back({text, type});
        return alertAnswer;
    };
    services.isAdmin = [] { return true; };
    // Startup failures go into the same list as the alerts, marked by the type -1.
    services.startupFailure = [this](const QString& text, const QString&) { alerts.push_back({text, -1}); };
    services.closed = [this](int code) {
        exitCode = code;
        closed = true;
    };
    m_controller = std::make_unique<CMainWindow>(std::move(services));
    return *m_controller;
}

// Asks `done` before looking at the clock, so a condition already met succeeds even with a timeout
// of 0. The clock is read between rounds of events, and a handler that takes long can overrun the
// timeout.
bool ControllerFixture::spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool ControllerFixture::run(const QStringList& arguments)
{
    // Uses the recording launcher. True just says that the controller closed in time; whether the
    // run went well is in `exitCode` and `alerts`.
    create(arguments).Initialize();
    return spinUntil([this] { return closed; });
}

} // namespace controllertest
