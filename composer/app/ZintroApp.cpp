// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ZintroApp.h"

#include "composer/app/ComposerShellRegistration.h"
#include "composer/app/ModulesMissingDlg.h"
#include "composer/app/ProgramResources.h"
#include "composer/app/ShellRegistration.h"
#include "platform/suite/AboutBox.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/InfoReader.h"
#include "platform/suite/MessageBox.h"
#include "platform/suite/RtlHelper.h"
#include "platform/suite/Suite.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

// Ties the composer's start-up, services and exit to the suite's settings in the registry. The
// constructor reads the manufacturer and derives the suite key, the clipboard format and the text
// direction from it. InitInstance then either carries out an installer switch or loads the
// language and graphics modules, on which the colours, the message box skin and the main window
// depend. Run calls ExitInstance whether or not start-up succeeded, and that takes things down in
// a fixed order. The resource chain holds pointers to the modules, so it has to change together
// with them.
QString g_cfPrivateFormat;
bool g_bRightToLeft = false;

namespace {

CZintroApp* g_app = nullptr;

// Program strings
constexpr std::uint32_t kModulePrefix = 17300;
constexpr std::uint32_t kStartupCaption = 62000;
constexpr std::uint32_t kResourcesMissing = 62002;
// Language module strings
constexpr std::uint32_t kAppTitle = 57344;
constexpr std::uint32_t kAboutTitle = 61225;
constexpr std::uint32_t kAboutVersion = 61226;
constexpr std::uint32_t kAboutCopyright = 61227;
constexpr std::uint32_t kEnginesMissing = 61244;
// Graphics module
constexpr std::uint32_t kColorTable = 999;
constexpr std::uint32_t kMessageBoxBackground = 301;
constexpr std::uint32_t kAboutPicture = 289;

constexpr char kSuiteHelpPrefix[] = "Orbisk_";

} // namespace

CZintroApp* zintroApp()
{
    return g_app;
}

AppEnvironment AppEnvironment::fromProcess(const QStringList& arguments)
{
    // The shell, runModal and makeDocumentTemplate stay empty here. The caller has to set
    // makeDocumentTemplate, or InitInstance succeeds without opening a window.
    AppEnvironment env;
    // The kernel's link to the running program, never argv[0], which the caller chooses.
    env.programPath = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    env.tempRoot = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    env.arguments = arguments;
    return env;
}

// Members are initialised in the order of their declaration, so m_env must stay declared before
// m_tempFolder, which takes its root from it. When the suite gives no manufacturer the body
// returns early; the name, the suite key and the clipboard format then stay empty and InitInstance
// ends the program.
CZintroApp::CZintroApp(AppEnvironment environment)
    : m_env(std::move(environment)), m_program(*ResourceModule::fromData(programResourceData())),
      m_tempFolder(m_env.tempRoot)
{
    g_app = this;
    g_cfPrivateFormat.clear();
    g_bRightToLeft = false;
    m_resources.append(&m_program);

    CORBL2InfoReader reader;
    reader.ReadORBL();
    const auto manufacturer = reader.GetUIManufacturer();
    m_suiteInfoFailed = manufacturer.status == CORBL2InfoReader::Status::Unusable;
    if (manufacturer.status != CORBL2InfoReader::Status::Ok)
        return;
    m_manufacturer = manufacturer.name;
    m_suiteKey = suiteinfo::suiteKey(m_manufacturer);
    // Blanks are removed from a copy, as remove() changes the string it is called on: the
    // manufacturer "A B" gives "application/x-ABZintroFormat", while m_manufacturer keeps its
    // blank for the registry keys.
    g_cfPrivateFormat = QStringLiteral("application/x-") + QString(m_manufacturer).remove(u' ') +
                        QStringLiteral("ZintroFormat");
    // Reads the language below m_suiteKey, so the key must be set first.
    g_bRightToLeft = CRTLHelper::IsRTL(CRTLHelper::GetLangID(
        RegHive::LocalMachine, m_suiteKey, QLatin1String(suiteinfo::kCurrentLanguage)));
    // Made only when the environment brings no registration. Without a suite this point is not
    // reached, so shell() can return null and its callers test for that.
    if (!m_env.shell)
        m_ownShell = std::make_unique<ComposerShellRegistration>(m_manufacturer, m_env.programPath, m_resources);
}

CZintroApp::~CZintroApp()
{
    // A later object may have taken over g_app; its pointer must survive the end of this one.
    if (g_app == this)
        g_app = nullptr;
}

int CZintroApp::runModal(QDialog& dialog) const
{
    return m_env.runModal ? m_env.runModal(dialog) : dialog.exec();
}

ShellRegistration* CZintroApp::shell() const
{
    return m_env.shell ? m_env.shell : m_ownShell.get();
}

bool CZintroApp::InitInstance()
{
    // From here on the manufacturer is known to be non-empty; the profile, the registry keys and
    // the uninstall steps below rely on that.
    if (m_manufacturer.isEmpty() || m_suiteInfoFailed) {
        CModulesMissingDlg dialog(m_resources, QFileInfo(m_env.programPath).absolutePath());
        runModal(dialog);
        return false;
    }
    // Comes before the switches, because UnregisterAll deletes the settings only when a profile
    // exists.
    m_profile.emplace(m_manufacturer, QFileInfo(m_env.programPath).completeBaseName());

    // The installer's switches, compared case-sensitively; "/INSTALL" wins over "/UNINSTALL".
    // Whole arguments only: here a path may hold "/INSTALL" too.
    const QString install = QStringLiteral("/INSTALL");
    const QString uninstall = QStringLiteral("/UNINSTALL");
    // As the sole argument, "/UNINSTALL" is put off until the end of ExitInstance. With further
    // arguments, as in "/UNINSTALL x", the test below runs the same steps at once.
    if (m_env.arguments == QStringList{uninstall}) {
        m_uninstallAtExit = true;
        return false;
    }
    if (m_env.arguments.contains(install)) {
        // The result is ignored: the file association is registered even if a module is missing.
        LoadResourceModules();
        if (shell())
            shell()->registerFileAssociation(true);
        return false;
    }
    if (m_env.arguments.contains(uninstall)) {
        UnregisterAll();
        return false;
    }

    if (!LoadResourceModules()) {
        // Both texts come from the program's own module, since the language module may be the one
        // that failed, and the plain system box is used because the skin is not set up yet.
        SystemMessageBox(nullptr, m_program.string(kResourcesMissing), m_program.string(kStartupCaption),
                         mb::kIconStop | mb::kOk);
        return false;
    }
    m_colors = std::make_unique<CColorLoader>();
    // The table lies in the graphics module, so this has to follow LoadResourceModules.
    m_colors->Load(graphicsModule(), kColorTable, restype::kColorTable);
    SetHelpFilePath(m_program.string(kModulePrefix));
    if (shell())
        shell()->registerShellVerbs(false);
    m_messageBoxSkinned = InitMessageBoxSkin();
    return OpenMainWindow();
}

bool CZintroApp::OpenMainWindow()
{
    if (!m_env.makeDocumentTemplate)
        return true;
    // OpenNewFile comes before the window is fetched, and the window before the engine check, so
    // that the error box below can have it as its parent.
    m_template = m_env.makeDocumentTemplate(*this);
    if (!m_template || !m_template->OpenNewFile())
        return false;
    m_mainWindow = m_template->mainWindow();
    if (!m_template->enginesReady()) {
        DoMessageBox(text(kEnginesMissing), mb::kIconExclamation | mb::kOk);
        return false;
    }
    m_template->attachTitleBar(text(kAppTitle));
    // The command line is processed while the window is still hidden; it is shown only afterwards.
    m_template->processCommandLine(commandLineText());
    if (m_mainWindow)
        m_mainWindow->show();
    return true;
}

QString CZintroApp::commandLineText() const
{
    QStringList quoted;
    // The arguments a and b c become a "b c".
    for (const QString& argument : m_env.arguments)
        quoted << (argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    return quoted.join(u' ');
}

int CZintroApp::Run()
{
    int result = 0;
    // The event loop needs a window: start-up without a document template returns true but leaves
    // m_mainWindow null unless setMainWindow was called. The result is then 0, as it is after a
    // failed start.
    if (InitInstance() && m_mainWindow)
        result = QApplication::exec();
    ExitInstance();
    return result;
}

int CZintroApp::ExitInstance()
{
    // The frame, view and document go first: the document's engines hold files in the folder.
    m_template.reset();
    m_tempFolder.remove();
    // Follows the reset of the template, so the modules are still there while the document and its
    // window are destroyed.
    unloadResourceModules();
    m_colors.reset();
    if (m_messageBoxSkinned)
        CKMessageBoxDlg::FreeMemory();
    m_messageBoxSkinned = false;
    // Runs after the program's own temporary folder has been dealt with, so the search for
    // leftovers comes last. The profile is still set, which the removal of the settings needs.
    if (m_uninstallAtExit)
        UnregisterAll();
    ORBCM_Finalize();
    return 0;
}

std::optional<QString> CZintroApp::RegReadString(const QString& key, const QString& valueName) const
{
    return suiteinfo::readString(RegHive::LocalMachine, key, valueName);
}

std::optional<QString> CZintroApp::suiteName(const char* valueName) const
{
    // Read from the local machine's suite key, not from the user's settings.
    const auto value = RegReadString(m_suiteKey, QLatin1String(valueName));
    // The value becomes part of a file name: nothing that could climb out of the folder.
    if (!value || !suiteinfo::isSafeName(*value))
        return std::nullopt;
    return value;
}

bool CZintroApp::LoadResourceModules()
{
    // Makes a repeated call possible: the chain must drop its pointers before the optionals they
    // point into are refilled.
    unloadResourceModules();
    const QString prefix = m_program.string(kModulePrefix);
    const QDir programFolder = QFileInfo(m_env.programPath).absoluteDir();
    // With prefix P and language value X this loads Lang/PX.KLR beside the program. A missing or
    // refused value skips the load and leaves m_language empty, which makes the function return
    // false.
    if (const auto language = suiteName(suiteinfo::kCurrentLanguage))
        m_language = ResourceModule::load(
            programFolder.filePath(QStringLiteral("Lang/") + prefix + *language + QStringLiteral(".KLR")));
    if (const auto resource = suiteName(suiteinfo::kCurrentResource))
        m_graphics = ResourceModule::load(programFolder.filePath(
            QStringLiteral("Resource/") + prefix + *resource + QStringLiteral(".KGR")));
    // The chain then searches the program's module, the language module and the graphics module in
    // the order they were appended.
    m_resources.append(languageModule());
    m_resources.append(graphicsModule());
    return m_language && m_graphics;
}

void CZintroApp::unloadResourceModules()
{
    // Must precede the resets: once an optional is empty its accessor returns null, and the chain
    // would keep a pointer to a destroyed module.
    m_resources.remove(languageModule());
    m_resources.remove(graphicsModule());
    m_language.reset();
    m_graphics.reset();
}

void CZintroApp::SetHelpFilePath(const QString& prefix)
{
    const auto folder = RegReadString(suiteinfo::manufacturerKey(m_manufacturer),
                                      QLatin1String(suiteinfo::kCommonHelpPath));
    const auto language = suiteName(suiteinfo::kCurrentLanguage);
    if (!folder || folder->isEmpty() || !language)
        return;
    const QString path = QDir(*folder).filePath(prefix + *language + QStringLiteral(".CHM"));
    // Tries the given prefix first and then, through one recursive call, the suite's shared
    // prefix. That second call has the shared prefix itself, so it cannot recurse again; if
    // neither file exists, m_helpFilePath stays as it was and WinHelp does nothing.
    if (QFileInfo(path).isFile())
        m_helpFilePath = path;
    else if (prefix != QLatin1String(kSuiteHelpPrefix))
        SetHelpFilePath(QLatin1String(kSuiteHelpPrefix));
}

void CZintroApp::WinHelp(unsigned)
{
    if (!m_helpFilePath.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_helpFilePath));
}

bool CZintroApp::InitMessageBoxSkin()
{
    const std::uint32_t buttons[9] = {279, 269, 270, 274, 276, 275, 271, 273, 272};
    const int results[4] = {mb::Yes, mb::No, mb::Cancel, mb::Ok};
    const std::uint32_t texts[4] = {61302, 61303, 61262, 61301};
    // A result of -1 means the skin could not be set up; DoMessageBox then falls back to the
    // system's box. Both modules must be loaded and the text direction known before this call.
    return CKMessageBoxDlg::SetStaticMembers(languageModule(), graphicsModule(), kMessageBoxBackground,
                                             buttons, results, texts, 0, g_bRightToLeft) != -1;
}

QString CZintroApp::GetTempFolder()
{
    return m_tempFolder.path();
}

void CZintroApp::CleanTempFolder()
{
    // Tests exists() rather than calling path(), which would create a folder just to empty it.
    if (m_tempFolder.exists())
        m_tempFolder.clean();
}

QString CZintroApp::temporaryFolder()
{
    return GetTempFolder();
}

int CZintroApp::settingsInt(const QString& entry, int defaultValue) const
{
    // Before start-up has set the profile each entry has its default value.
    return m_profile ? m_profile->getInt(QStringLiteral("Settings\\"), entry, defaultValue) : defaultValue;
}

// The conversion settings are not loaded yet; nothing keeps the switch.
void CZintroApp::setImageShrink(bool) {}

QImage CZintroApp::skinBitmap(std::uint32_t id) const
{
    CKBitmapUtil util;
    // The chain picks the module that holds the PNG. The image is returned by value, so it
    // outlives util.
    const QImage* image = util.KLoadBitmap(m_resources.moduleWith(restype::kPng, id), id);
    return image ? *image : QImage();
}

QString CZintroApp::GetUniqueTempFileName(const QString& prefix, const QString& extension)
{
    return m_tempFolder.uniqueFileName(prefix, extension);
}

std::uint32_t CZintroApp::GetColor(int index) const
{
    // The table exists from the middle of InitInstance until ExitInstance.
    return m_colors ? m_colors->GetColor(index) : 0;
}

int CZintroApp::DoMessageBox(const QString& text, unsigned type, unsigned)
{
    // The title is a language string, so the caption depends on the language module being loaded.
    // The help id is not used by either kind of box.
    const QString caption = m_resources.string(kAppTitle);
    if (m_messageBoxSkinned)
        return CKMessageBoxDlg::MessageBoxW(m_mainWindow, text, caption, type);
    return SystemMessageBox(m_mainWindow, text, caption, type);
}

void CZintroApp::OnAppAbout()
{
    CCommonAboutDlg about;
    // The parameters hold bare pointers to the modules, which must stay loaded until the dialog
    // has closed.
    const ABOUTBOXPARAMS params{ABOUTBOXPARAMS::kSize, &m_program, languageModule(), graphicsModule(), m_mainWindow,
                                kAboutPicture, kAboutTitle, kAboutVersion, kAboutCopyright};
    if (about.SetAboutBoxParams(params) != 1)
        return;
    if (const auto dialog = about.createDialog())
        runModal(*dialog);
}

void CZintroApp::UnregisterAll()
{
    if (shell())
        shell()->removeRegistration();
    TempFolder::removeLeftovers(m_env.tempRoot);
    // Deletes just the subkey named after the program file, the same name the profile was made
    // with; the manufacturer's key stays for other programs. The m_profile test also guarantees a
    // manufacturer: with an empty name the path would be "Software\" itself.
    RegKey manufacturerKey;
    if (m_profile && RegKey::open(RegHive::CurrentUser, QStringLiteral("Software\\") + m_manufacturer,
                                  manufacturerKey) == RegResult::Success)
        manufacturerKey.deleteTree(QFileInfo(m_env.programPath).completeBaseName());
}

QString CZintroApp::text(std::uint32_t id) const
{
    return m_resources.string(id);
}

int CZintroApp::messageBox(const QString& text, unsigned type, unsigned helpId)
{
    return DoMessageBox(text, type, helpId);
}
