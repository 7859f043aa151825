// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/app/ColorLoader.h"
#include "composer/app/DocumentTemplate.h"
#include "composer/app/TempFolder.h"
#include "message/document/DocumentEnvironment.h"
#include "message/document/UserInterface.h"
#include "platform/resources/ResourceChain.h"
#include "platform/registry/Profile.h"
#include "platform/resources/ResourceModule.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CZintroApp;
class ComposerShellRegistration;
class QDialog;
class ShellRegistration;

// The private clipboard and drag format ("<manufacturer>ZintroFormat" as a MIME type); empty
// without a suite.
extern QString g_cfPrivateFormat;
// Set when the suite's current language is written right to left.
extern bool g_bRightToLeft;

// What the process hands the application object; tests make their own.
struct AppEnvironment {
    QString programPath;   // the program file
    QString tempRoot;      // the user's own temporary folder
    QStringList arguments; // the command line after the program name
    ShellRegistration* shell = nullptr;    // not owned; null: the composer's own registration
    std::function<int(QDialog&)> runModal; // shows a dialog modally; empty: exec()
    // Makes the single document template; empty: start-up ends before the main window.
    std::function<std::unique_ptr<DocumentTemplate>(CZintroApp&)> makeDocumentTemplate;

    // The environment of this process: /proc/self/exe, the runtime folder, the arguments.
    static AppEnvironment fromProcess(const QStringList& arguments);
};

// The composer's application object: ties the composer to the suite, loads the language and
// graphics modules, runs start-up and exit, and offers the process-wide services. One per
// process, reached through zintroApp(). UI thread only.
class CZintroApp : public UserInterface, public DocumentEnvironment {
public:
    explicit CZintroApp(AppEnvironment environment);
    ~CZintroApp() override;
    CZintroApp(const CZintroApp&) = delete;
    CZintroApp& operator=(const CZintroApp&) = delete;

    // Start-up; false ends the program without a window (ExitInstance still runs).
    bool InitInstance();
    int ExitInstance();
    // InitInstance, the event loop while there is a main window, ExitInstance.
    int Run();

    // Services
    // The per-run temporary folder with a trailing slash, made on first use; empty when it
    // cannot be made.
    QString GetTempFolder();
    // A file name (no folder) not yet taken in the temporary folder; empty without one.
    QString GetUniqueTempFileName(const QString& prefix, const QString& extension);
    // Colour `index` of the colour table; 0 without a table; CColorLoader::kNoColor beyond it.
    std::uint32_t GetColor(int index) const;
    const QString& GetManufacturer() const { return m_manufacturer; }
    int DoMessageBox(const QString& text, unsigned type, unsigned helpId = 0);
    // Opens the help file; the context cannot be addressed in it and opens its start page.
    void WinHelp(unsigned context);
    void OnAppAbout();

    // UserInterface
    QString text(std::uint32_t id) const override;
    int messageBox(const QString& text, unsigned type, unsigned helpId = 0) override;

    // DocumentEnvironment
    QString temporaryFolder() override;
    int settingsInt(const QString& entry, int defaultValue) const override;
    void setImageShrink(bool shrink) override;
    QImage skinBitmap(std::uint32_t id) const override;

    // The text after the program name as one command line, each argument with a blank quoted.
    QString commandLineText() const;
    // Empties the temporary folder; sub-folders stay.
    void CleanTempFolder();

    const ResourceChain& resources() const { return m_resources; }
    const ResourceModule* languageModule() const { return m_language ? &*m_language : nullptr; }
    const ResourceModule* graphicsModule() const { return m_graphics ? &*m_graphics : nullptr; }
    const QString& helpFilePath() const { return m_helpFilePath; }
    // The composer's per-user settings (HKCU "Software\<manufacturer>\<program name>"); null
    // until start-up has found the suite.
    const AppProfile* profile() const { return m_profile ? &*m_profile : nullptr; }
    QWidget* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

    // Shows a dialog modally, as the environment says; the dialog's result.
    int runModal(QDialog& dialog) const;
    // The registration with the desktop shell in use; null without one.
    ShellRegistration* shell() const;

    // Steps, open for the shell registration and the tests
    bool LoadResourceModules();
    void SetHelpFilePath(const QString& prefix);
    // The uninstall steps: shell registration, leftover temporary folders, per-user settings.
    void UnregisterAll();

private:
    std::optional<QString> RegReadString(const QString& key, const QString& valueName) const;
    // A value of the suite key that names a file; nullopt when missing or unsafe in a name.
    std::optional<QString> suiteName(const char* valueName) const;
    bool InitMessageBoxSkin();
    // Start-up's last steps: the document template, a new message, the title bar, the command
    // line; false when the program must end.
    bool OpenMainWindow();
    void unloadResourceModules();

    AppEnvironment m_env;
    ResourceModule m_program;
    ResourceChain m_resources;
    TempFolder m_tempFolder;
    QString m_manufacturer;
    QString m_suiteKey;
    std::optional<AppProfile> m_profile;
    QString m_helpFilePath;
    bool m_uninstallAtExit = false;
    bool m_messageBoxSkinned = false;
    bool m_suiteInfoFailed = false;
    std::unique_ptr<ComposerShellRegistration> m_ownShell;
    std::unique_ptr<CColorLoader> m_colors;
    std::optional<ResourceModule> m_language;
    std::optional<ResourceModule> m_graphics;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<DocumentTemplate> m_template;
};

// The application object of the process, or null outside its lifetime.
CZintroApp* zintroApp();
