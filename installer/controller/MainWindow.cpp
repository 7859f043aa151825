// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, modes and the page flow of the controller. The install operations are in
// MainWindowOperations.cpp.
#include "installer/controller/MainWindow.h"

#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/ResourceManager.h"
#include "installer/config/TextFormat.h"
#include "installer/config/TextReader.h"
#include "installer/controller/InstallRegistry.h"
#include "installer/controller/LanguageCodes.h"
#include "installer/engine/WebUpdateMessages.h"
#include "installer/controller/ProgramLauncher.h"
#include "installer/controller/WorkFolder.h"
#include "installer/controller/internal/ControllerMessages.h"
#include "installer/engine/MsiEngine.h"
#include "installer/pages/InstallCompletePage.h"
#include "installer/pages/InterruptionPage.h"
#include "installer/pages/LicencePage.h"
#include "installer/pages/MaintenancePage.h"
#include "installer/pages/ProgressPage.h"
#include "installer/pages/StartPage.h"
#include "installer/pages/StepBar.h"
#include "installer/pages/WelcomePage.h"
#include "installer/payload/ConsoleUnpack.h"
#include "installer/payload/PayloadReader.h"
#include "installer/windows/AlertDlg.h"
#include "installer/windows/LangDlg.h"
#include "installer/windows/SplashWnd.h"
#include "platform/msi/PackageEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <iostream>

using namespace controller;

namespace {

// Takes the installer from start-up to its exit code: it loads the configuration, settles mode and
// language, builds the pages for that mode and moves between them. Initialize() runs these stages
// in a fixed order, and m_mode decides which pages BuildPages() adds. Next(), Back() and Cancel()
// then change m_currentPage, where index 0 is the interruption page. Posts from the engine arrive
// as window messages in WindowProc(). Exit() posts the final close when nothing is running,
// otherwise it aborts the operation first, and close() reports m_exitCode.
const QString kMainWindowClass = QStringLiteral("Main window");
const QString kStartupFailureText = QStringLiteral("Initializing failed. Cannot proceed.");
const QString kStartupFailureCaption = QStringLiteral("Installer");
const QString kFontFile = QStringLiteral("KVXFT.TTF");
constexpr QSize kMainWindowSize(800, 600);
constexpr std::uint32_t kNotAdministrator = 20123;
constexpr std::uint32_t kRequiredMissing = 20245;
constexpr std::uint32_t kBlockingInstalled = 20185;
constexpr std::uint32_t kNewerInstalled = 20129;
constexpr std::uint32_t kLanguagePrompt = 20165;
constexpr std::uint32_t kSplashImage = 765;
constexpr std::uint32_t kSplashFrame = 766;
constexpr std::uint32_t kSplashStripes = 767;
constexpr int kSplashFadeMs = 250;
// Not 0, so that Initialize() keeps the mode set by the command line instead of taking the
// installed state.
constexpr int kCommandLineMaintenance = 16;
// Results of chooseLanguage(), also compared with what the language dialog returns. Any result
// other than kLanguageChosen ends the start-up.
constexpr int kLanguageChosen = 1;
constexpr int kLanguageStop = 2;

bool isMaintenance(int mode)
{
    return (mode & (kModeUninstall | kModeRepair)) != 0;
}

// Maintenance wins: a mode with both the install and the repair bit is not an install.
bool isInstall(int mode)
{
    return (mode & kModeInstall) && !isMaintenance(mode);
}

// The offscreen and minimal platforms put nothing on a screen, so a modal box there would wait for
// a click that nobody can give.
void defaultStartupFailure(const QString& text, const QString& caption)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        std::cerr << caption.toLocal8Bit().constData() << ": " << text.toLocal8Bit().constData() << '\n';
        return;
    }
    QMessageBox::critical(nullptr, caption, text);
}

} // namespace

// Builds in order of dependence: the reader, then the resources and the configuration that read
// through it, then the window, then the engine that posts to it. The thread starts last because it
// may use any of these at once.
CMainWindow::CMainWindow(ControllerServices services)
    : m_services(std::move(services))
    , m_launcher(std::move(m_services.launcher))
{
    if (!m_launcher)
        m_launcher = std::make_unique<ProcessLauncher>();
    SetMainWindow(this);
    m_reader = std::make_unique<CPayloadReader>();
    m_resources = std::make_unique<CResourceManager>(m_reader.get());
    SetResources(m_resources.get());
    m_configuration = std::make_unique<CConfiguration>(m_reader.get());
    SetConfiguration(m_configuration.get());

    RegisterPageClass();
    RegisterWindowClass({kMainWindowClass, std::nullopt, std::nullopt});
    // Centres the window: a 1920 x 1080 screen gives the position 560, 240. Without a screen the
    // empty rectangle has width and height 0, which gives -400, -300.
    const QRect desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    const QRect geometry(desktop.width() / 2 - kMainWindowSize.width() / 2,
                         desktop.height() / 2 - kMainWindowSize.height() / 2, kMainWindowSize.width(),
                         kMainWindowSize.height());
    // Never shown: it owns the pages and receives the workers' posts. A window at alpha 0
    // would still cover the screen where the window system cannot make it transparent.
    CreateWindowObject({kMainWindowClass, QString(), WindowStyle::Popup, false, false, geometry, nullptr, 0});

    // Turns an engine post into a message for WindowProc(). An alert travels as a payload owned by
    // the message. The lambda holds this, so the engine must stop posting before the window goes;
    // the destructor shuts it down first.
    auto owner = [this](const MsiPost& post) {
        std::unique_ptr<MessagePayload> payload;
        if (post.alert)
            payload = std::make_unique<AlertPayload>(post.alert);
        PostWindowMessage(GetHandle(), static_cast<int>(post.message), post.wParam, post.lParam, std::move(payload));
    };
    m_engine = m_services.packageEngine ? std::make_unique<CMsiEngine>(owner, std::move(m_services.packageEngine))
                                        : std::make_unique<CMsiEngine>(owner);
    SetMsiEngine(m_engine.get());
    m_worker = std::thread([this] { installWorker(); });
}

CMainWindow::~CMainWindow()
{
    // The workers go first: each may still post to this window or call into it.
    m_engine->Shutdown();
    // join() waits until the worker has returned, so the quit signal, the abort flag, the package
    // events and the end of the running program must all come before it, or a worker still waiting
    // for one of them would block here.
    m_signals.Set(WorkerSignals::Signal::Quit);
    ++m_chainGeneration;
    m_abort = true;
    setPackageEvents();
    m_launcher->KillRunning();
    m_worker.join();
    // Pages go first, while the objects they may use still exist. The step bar, engine,
    // configuration and resources are each withdrawn from their global access before they are
    // destroyed, and the reader outlives the two objects built on it.
    while (!m_pages.empty())
        m_pages.pop_back();
    g_pStepBar = nullptr;
    m_stepBar.reset();
    m_splash.reset();
    SetMsiEngine(nullptr);
    m_engine.reset();
    SetConfiguration(nullptr);
    m_configuration.reset();
    SetResources(nullptr);
    m_resources.reset();
    m_reader.reset();
    SetMainWindow(nullptr);
}

QString CMainWindow::programFile() const
{
    return m_services.programFile.isEmpty() ? QCoreApplication::applicationFilePath() : m_services.programFile;
}

// ---- start-up -------------------------------------------------------------------------------

bool CMainWindow::loadConfiguration()
{
    if (m_reader->Open(programFile(), GetHandle()) == PayloadResult::Failed)
        return false;
    // The work folder is the manufacturer's, so the configuration is read once before the
    // folder exists; the real load then copies the payload files into it.
    ByteVector text;
    if (m_reader->ReadFile(QStringLiteral("Configuration.icf"), QStringLiteral("Installations\\"), text)
        != PayloadResult::Ok)
        return false;
    CTextReader lines(text);
    // Needs no reader, since it only parses the text already in memory to learn the manufacturer.
    CConfiguration first(nullptr);
    first.Parse(lines);
    const std::optional<QString> workFolder = PrepareWorkFolder(first.GetManufacturer());
    if (!workFolder)
        return false;
    m_productWorkFolder = *workFolder;
    if (!m_configuration->Load(m_productWorkFolder) || !IsSafeFolder(m_productWorkFolder))
        return false;
    // Made only after the full load, because its keys depend on the manufacturer;
    // DetermineLanguage() therefore tests for null.
    m_registry = std::make_unique<InstallRegistry>(m_configuration->GetManufacturer());
    m_remainingExtractions = packageCount();
    return true;
}

// Each failure ends here with Exit() and an exit code of 1. The order is binding: the mode must be
// known before the language, the language before the interface texts, and the silent mode before
// any alert.
void CMainWindow::Initialize()
{
    if (!loadConfiguration()) {
        startupFailure();
        return;
    }
    m_engine->PruneForTargetSystem(*m_configuration);
    const int commandLine = ParseCommandLine();
    // ParseCommandLine() has already done the unpacking and set the exit code, so nothing is left
    // but to leave.
    if (commandLine == kModeUnpack) {
        Exit();
        return;
    }
    const int installed = m_engine->GetInstallState(*m_configuration);
    if (commandLine == 0)
        m_mode = static_cast<std::uint8_t>(installed);
    // The name depends on m_uiLanguage, which is not settled yet, so the title is set again once
    // the language is known.
    SetText(GetProductName());
    m_uiLanguage = DetermineLanguage();
    // The failure is acted on only after SetLogging(), so that the configured log mode applies on
    // the failing path too.
    bool failed = !loadInterface();
    m_engine->SetLogging(m_configuration->GetLogMode());
    if (failed) {
        startupFailure();
        return;
    }
    SetText(GetProductName());
    // Must come before the checks below, since Alert() consults m_silent to decide whether to show
    // anything.
    applySilentMode();
    failed = !checkAdministrator();
    // Required and blocking products concern an install only; a repair or uninstall goes ahead
    // without that check.
    if (failed || (isInstall(m_mode) && !checkProducts())) {
        m_exitCode = 1;
        Exit();
        return;
    }
    // A negative result means that the language choice ended the start-up. No pages means that the
    // mode has none, as with kModeNewerInstalled, which only shows an alert.
    if (BuildPages(m_mode) < 0 || m_pages.empty()) {
        m_exitCode = 1;
        Exit();
        return;
    }
    Next();
    m_resources->CopyResourcesAsync(GetHandle(), m_productWorkFolder);
}

// Only the skin and the language file decide the result. The font's result is ignored, and the
// splash window is made only once the language has loaded.
bool CMainWindow::loadInterface()
{
    if (m_resources->LoadSkin() != ResourceResult::Ok)
        return false;
    m_stepBar = std::make_unique<CStepBar>(m_resources.get());
    g_pStepBar = m_stepBar.get();
    const bool language = m_resources->LoadLanguage(LanguageFileName(LanguageCode(m_uiLanguage))) == ResourceResult::Ok;
    m_resources->LoadFont(kFontFile, QString::fromUtf16(kInstallerFontFace));
    if (language && m_configuration->GetShowSplash())
        m_splash = std::make_unique<CSplashWnd>(m_resources.get());
    return language;
}

bool CMainWindow::checkAdministrator()
{
    const bool admin = m_services.isAdmin ? m_services.isAdmin() : CMsiEngine::IsUserAdmin();
    if (!admin)
        Alert(LanguageText(kNotAdministrator), 0);
    return admin;
}

bool CMainWindow::checkProducts()
{
    if (!m_engine->CheckRequiredProducts(*m_configuration)) {
        Alert(LanguageText(kRequiredMissing), 0);
        return false;
    }
    QString name;
    QString version;
    if (!m_engine->CheckBlockingProducts(*m_configuration, name, version)) {
        const QString product = GetProductName();
        // The text gets four arguments, the blocking product's name twice and then this product's
        // name twice, so every translation must fit that order.
        Alert(FormatText(LanguageText(kBlockingInstalled), {name, name, product, product}), 0);
        return false;
    }
    return true;
}

// Uses the built-in text because the language file may be the very thing that failed to load.
void CMainWindow::startupFailure()
{
    auto show = m_services.startupFailure ? m_services.startupFailure : defaultStartupFailure;
    show(kStartupFailureText, kStartupFailureCaption);
    m_exitCode = 1;
    Exit();
}

// Sets m_mode and returns 0 when the arguments ask for no mode. The order of the tests is the
// precedence: an uninstall target beats /UNPACK, which beats plain maintenance. /UNPACK is carried
// out right here on the console, before any page exists.
int CMainWindow::ParseCommandLine()
{
    m_configuration->ParseArguments(m_services.arguments);
    const OptionValue uninstall = m_configuration->GetUninstallTarget();
    if (uninstall.given) {
        m_mode = kModeUninstall;
        m_uninstallValue = uninstall.value;
        return kCommandLineMaintenance;
    }
    const OptionValue unpack = m_configuration->GetUnpackTarget();
    if (unpack.given) {
        m_mode = kModeUnpack;
        if (unpack.value.isEmpty()) {
            std::cerr << "Installer: /UNPACK needs the folder to unpack into: /UNPACK=\"folder\"\n";
            m_exitCode = 1;
        } else if (UnpackToConsole(*m_reader, unpack.value, std::cout, std::cin) != PayloadResult::Ok) {
            m_exitCode = 1;
        }
        return kModeUnpack;
    }
    if (m_configuration->IsMaintenance()) {
        m_mode = kModeUninstall;
        return kModeUninstall;
    }
    return 0;
}

void CMainWindow::applySilentMode()
{
    m_silent = ParseSilentMode(m_configuration->GetSilentMode());
}

// A language already in m_uiLanguage stays the candidate. Otherwise maintenance takes the one
// stored at install time, and other modes take the system's. A missing stored value becomes 0,
// which OfferedLanguage() replaces with the default or the last language on offer. Also switches
// the layout direction, so a call is more than a query.
std::uint32_t CMainWindow::DetermineLanguage()
{
    std::uint32_t lcid = m_uiLanguage;
    if (lcid == 0) {
        const CPackageInfo* main = package(m_configuration->GetMainPackageIndex());
        if (isMaintenance(m_mode) && main && m_registry) {
            const std::int64_t stored = m_registry->ReadLanguageId(main->productGuid);
            lcid = stored < 0 ? 0 : static_cast<std::uint32_t>(stored);
        } else {
            lcid = SystemUiLanguage();
        }
    }
    lcid = OfferedLanguage(lcid, *m_configuration);
    g_bLayoutRTL = IsRightToLeft(lcid);
    applyLanguageLayout();
    return lcid;
}

void CMainWindow::applyLanguageLayout()
{
    ApplyLayout();
    for (const auto& page : m_pages)
        page->ApplyLayout();
}

// A single language is taken without asking, several are offered in the dialog, and with the
// dialog silenced DetermineLanguage() picks one. On success the fonts, texts and layout all follow
// the new language.
int CMainWindow::chooseLanguage()
{
    const int count = m_configuration->GetLanguageCount();
    if (count == 0)
        return kLanguageStop;
    int result = kLanguageChosen;
    std::uint32_t lcid = 0;
    if (count == 1) {
        int index = 0;
        m_configuration->NextLanguage(index, lcid);
    } else if (m_silent.languageDialog) {
        CLangDlg dialog(m_configuration.get(), m_uiLanguage, NeedsSystemFont(m_uiLanguage));
        const QString product = GetProductName();
        result = dialog.DoModal(GetHandle(), FormatText(LanguageText(kLanguagePrompt), {product}), product);
        QString name;
        dialog.GetChoice(name, lcid);
    } else {
        lcid = DetermineLanguage();
    }
    // Leaves before anything is changed, so the LCID read from a dialog that was not confirmed is
    // never used.
    if (result != kLanguageChosen)
        return result;
    m_uiLanguage = lcid;
    // Must precede CreateFonts(), so that the pages' fonts are made with the new setting.
    SetUseSystemFont(NeedsSystemFont(lcid));
    for (const auto& page : m_pages)
        page->CreateFonts();
    if (m_resources->LoadLanguage(LanguageFileName(LanguageCode(lcid))) != ResourceResult::Ok) {
        // Shows the message without calling startupFailure(), which would also exit; BuildPages()
        // passes the stop on as -1, and Initialize() then sets the exit code and leaves.
        auto show = m_services.startupFailure ? m_services.startupFailure : defaultStartupFailure;
        show(kStartupFailureText, kStartupFailureCaption);
        return kLanguageStop;
    }
    g_bLayoutRTL = IsRightToLeft(lcid);
    applyLanguageLayout();
    return kLanguageChosen;
}

// Takes ownership of the page. Silence is set before the page can be created.
void CMainWindow::appendPage(std::unique_ptr<CInstallerPage> page, bool shown, bool createNow, int mode)
{
    if (!shown)
        page->SetSilent();
    // The observer is a plain pointer to a page owned by m_pages, so it is valid only as long as
    // that page is.
    if (auto* progress = dynamic_cast<CProgressPage*>(page.get()))
        g_pProgressObserver = progress;
    if (createNow)
        page->CreatePage(GetHandle(), mode);
    m_pages.push_back(std::move(page));
}

int CMainWindow::BuildPages(int mode)
{
    const bool splash = m_splash && m_silent.splash;
    if (splash && (isInstall(mode) || isMaintenance(mode))) {
        m_splash->LoadImages(kSplashImage, kSplashFrame, kSplashStripes);
        m_splash->Show(kSplashFadeMs);
    }
    if (isInstall(mode)) {
        // The interruption page must be added first, because Cancel() jumps to index 0 and Back()
        // never goes below index 1.
        appendPage(std::make_unique<CInterruptionPage>(), m_silent.interruption, false, mode);
        appendPage(std::make_unique<WelcomePage>(), m_silent.welcome, false, mode);
        appendPage(std::make_unique<LicencePage>(), m_silent.licence, false, mode);
        appendPage(std::make_unique<CStartPage>(), m_silent.start, false, mode);
        appendPage(std::make_unique<CProgressPage>(), m_silent.progress, false, mode);
        appendPage(std::make_unique<InstallCompletePage>(), m_silent.completion, false, mode);
        if (splash)
            m_splash->Hide(kSplashFadeMs);
        const int chosen = chooseLanguage();
        if (chosen != kLanguageChosen)
            return -1;
        // The windows are created only now because chooseLanguage() may have changed the language.
        // In maintenance it is settled beforehand, so the pages below are created as they are
        // added.
        for (const auto& page : m_pages)
            page->CreatePage(GetHandle(), mode);
    } else if (isMaintenance(mode)) {
        SetUseSystemFont(NeedsSystemFont(m_uiLanguage));
        appendPage(std::make_unique<CInterruptionPage>(), m_silent.interruption, true, mode);
        appendPage(std::make_unique<MaintenancePage>(), m_silent.maintenance, true, mode);
        appendPage(std::make_unique<CProgressPage>(), m_silent.progress, true, mode);
        appendPage(std::make_unique<InstallCompletePage>(), m_silent.completion, true, mode);
        if (splash)
            m_splash->Hide(kSplashFadeMs);
    } else if (mode == kModeNewerInstalled) {
        Alert(FormatText(LanguageText(kNewerInstalled), {GetProductName()}), 0);
    }
    // The interruption page is not a step: an install has six pages and five steps, maintenance
    // four pages and three steps.
    if (m_stepBar)
        m_stepBar->SetStepCount(GetPageCount() - 1);
    for (const auto& page : m_pages)
        page->CreateFonts();
    return 0;
}

// ---- services for the pages -----------------------------------------------------------------

CPackageInfo* CMainWindow::package(int index) const
{
    return m_configuration ? m_configuration->GetPackage(index) : nullptr;
}

int CMainWindow::packageCount() const
{
    return m_configuration ? m_configuration->GetPackageCount() : 0;
}

QString CMainWindow::GetPackageDisplayName(const CPackageInfo& info, std::uint32_t lcid) const
{
    const auto localised = info.displayNameByLcid.find(lcid);
    const QString& name = localised != info.displayNameByLcid.end() ? localised->second : info.displayName;
    return name.left(260);
}

QString CMainWindow::GetProductName() const
{
    const CPackageInfo* main = m_configuration ? package(m_configuration->GetMainPackageIndex()) : nullptr;
    return main ? GetPackageDisplayName(*main, m_uiLanguage) : QString();
}

// A folder from the command line is taken whole; a configured one is placed under /opt, so
// "Acme/Tool" becomes "/opt/Acme/Tool". The result is kept until SetTargetFolder() replaces it,
// and an empty path set there brings the default back at the next call.
QString CMainWindow::GetDefaultTargetFolder()
{
    if (m_targetFolder.isEmpty()) {
        const OptionValue target = m_configuration->GetTargetFolder();
        m_targetFolder = target.given ? target.value : QStringLiteral("/opt/") + target.value;
    }
    return m_targetFolder;
}

void CMainWindow::SetTargetFolder(const QString& path)
{
    m_targetFolder = path;
}

// Joins prefix, language code and format, so LCID 1031 and ".rtf" give a name ending in "ger.rtf".
// The format is filled in even when extraction fails, the path only on success.
bool CMainWindow::GetEulaPath(QString& path, QString& format)
{
    const std::uint32_t lcid = m_uiLanguage != 0 ? m_uiLanguage : m_configuration->GetDefaultLanguage();
    const QString folder = QStringLiteral("Resources/Eula/");
    format = m_configuration->GetEulaFileFormat();
    const QString name = m_configuration->GetEulaFilePrefix() + LanguageCode(lcid) + format;
    if (m_reader->ExtractFile(name, folder, true) != PayloadResult::Ok)
        return false;
    // The parts are joined without a separator, so m_productWorkFolder has to end in one.
    path = m_productWorkFolder + folder + name;
    return true;
}

// With alerts silenced it returns 0 and shows nothing, so callers must be able to take 0 as an
// answer.
int CMainWindow::Alert(const QString& text, int type)
{
    if (!m_silent.alerts)
        return 0;
    if (m_services.alert)
        return m_services.alert(text, GetProductName(), type);
    // The dialog belongs over the page the user sees; a hidden or silent page cannot carry it, so
    // the controller window stands in.
    CInstallerPage* page = GetCurrentPage();
    QWidget* over = page && page->IsShown() && !page->IsSilent() ? page->GetHandle() : GetHandle();
    CAlertDlg alert;
    return alert.DoModal(over, text, GetProductName(), type);
}

// ---- page flow ------------------------------------------------------------------------------

CInstallerPage* CMainWindow::GetPage(int index) const
{
    // An index outside the list gives null, which callers rely on before the first page and after
    // the last.
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

CInstallerPage* CMainWindow::GetCurrentPage() const
{
    return GetPage(m_currentPage);
}

// The target index must be valid, as shown is used unchecked. The new page takes the old one's
// position and appears before the old one is hidden, so there is no moment without a window.
// m_currentPage changes first, so code run by Show() already sees the new page as current.
void CMainWindow::showPage(int from, int to)
{
    CInstallerPage* old = GetPage(from);
    CInstallerPage* shown = GetPage(to);
    const QPoint at = old && old->GetHandle() ? old->GetHandle()->pos() : QPoint();
    m_currentPage = to;
    shown->Show(at.x(), at.y());
    if (old && old != shown)
        old->Hide();
}

void CMainWindow::Next()
{
    if (m_pages.empty()) {
        Exit();
        return;
    }
    const int from = m_currentPage;
    if (from + 1 < GetPageCount()) {
        if (m_stepBar)
            m_stepBar->StepForward();
        showPage(from, from + 1);
        return;
    }
    // Now one past the end, so GetCurrentPage() gives null and a later alert falls back to the
    // controller window.
    m_currentPage = from + 1;
    // A needed reboot takes precedence over autostart, which follows only an install or a repair.
    if (m_rebootNeeded)
        PromptReboot();
    else if (g_operationMode == kModeInstall || g_operationMode == kModeRepair)
        LaunchAutostart();
    Exit();
}

void CMainWindow::Back()
{
    // Index 1 is the first ordinary page; going back from it leaves the installer instead of
    // showing the interruption page.
    if (m_currentPage <= 1) {
        Exit();
        return;
    }
    if (m_stepBar)
        m_stepBar->StepBack();
    showPage(m_currentPage, m_currentPage - 1);
}

void CMainWindow::Cancel()
{
    // Exit() was called while an operation ran and could only abort it; this call completes that
    // exit.
    if (m_state == ControllerState::Closing) {
        Exit();
        return;
    }
    // Being idle again lets the next Exit() post the close instead of aborting once more.
    m_state = ControllerState::Idle;
    if (m_currentPage == 0 || m_pages.empty())
        return;
    // Whatever was under way did not complete.
    m_exitCode = 1;
    showPage(m_currentPage, 0);
}

// Works in two stages. When idle or already closing, it posts kClose. During an operation it
// aborts, marks the state as Closing and hides the windows; a later call, such as the one in
// Cancel(), then posts the close.
void CMainWindow::Exit()
{
    const ControllerState state = m_state;
    if (state == ControllerState::Idle || state == ControllerState::Closing) {
        // Posted once at most, however often Exit() is called, so that close() does not report the
        // exit code again.
        if (!m_closePosted)
            PostWindowMessage(GetHandle(), kClose);
        m_closePosted = true;
        return;
    }
    Abort();
    m_state = ControllerState::Closing;
    if (CInstallerPage* page = GetCurrentPage())
        page->Hide();
    Hide();
}

// Destroys the pages' windows but keeps the page objects, which live in m_pages until the
// destructor. The callback comes last, when the window is hidden and marked as closed.
void CMainWindow::close()
{
    for (const auto& page : m_pages)
        page->Destroy();
    Hide();
    m_closed = true;
    if (m_services.closed)
        m_services.closed(m_exitCode);
}

bool CMainWindow::WindowProc(QEvent* event)
{
    // These two arrive as event types of their own, not as a WindowMessage, so they are tested
    // before the conversion below.
    if (event->type() == UM_EXTRACT_DONE || event->type() == UM_EXTRACT_FAILED) {
        handleExtraction(event->type() == UM_EXTRACT_DONE);
        return true;
    }
    // A close request from the window system is swallowed, because obeying it would bypass the
    // abort in Exit().
    if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    WindowMessage* message = WindowMessage::From(event);
    if (!message)
        return false;
    if (message->Message() == kClose) {
        close();
        return true;
    }
    if (message->Message() == UM_RESTART_WITH_UPDATE) {
        handleRestartRequest(*message);
        return true;
    }
    // Every other window message is taken to be a driver post and counts as handled.
    handleDriverPost(*message);
    return true;
}
