// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ConfigurationTypes.h"
#include "installer/config/PackageInfo.h"
#include "installer/payload/ByteVector.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CPayloadReader;
class CTextReader;

// The installer's configuration: "Installations\Configuration.icf" from the payload, then the
// command line on top. Every setting the file or the command line leaves alone keeps its
// default: empty texts and lists, 0 numbers and flags, web update Timeout -1 (packages have
// their own defaults, PackageInfo.h).
//
// Threads: loaded and amended on the UI thread during start-up; read afterwards by the UI
// thread, the controller's worker and (web update settings only) the web update worker.
class CConfiguration {
public:
    // `reader` may be null (then Load fails and CreateFolderTree does nothing); it must
    // outlive the configuration.
    explicit CConfiguration(CPayloadReader* reader);
    ~CConfiguration();

    CConfiguration(const CConfiguration&) = delete;
    CConfiguration& operator=(const CConfiguration&) = delete;

    // Reads and parses the configuration file. On success `workFolder` becomes the product
    // work folder (work folder + main package ProductGUID + "/"), which is created and made the
    // payload reader's target folder. False when the file is missing or names no main package.
    bool Load(QString& workFolder);
    // Parses the file format (sections and KEY=value lines) from `reader`.
    void Parse(CTextReader& reader);

    // Applies the options of one joined command line (the program path included, values as a
    // double-quoted list separated by ";"). Returns the number of options applied.
    int ParseCommandLine(const QString& commandLine);
    // The same for the program's arguments as a shell passes them, the program path left out:
    // one option per argument, `/NAME` or `/NAME=value;value`, quotes already removed.
    int ParseArguments(const QStringList& arguments);
    // Applies one option; false when it is rejected (unknown name, missing or invalid value).
    bool ApplyOption(const QString& name, const QStringList& values);

    // Settings from [GENERAL], as amended by the command line.
    OptionValue GetTargetFolder() const; // given: the folder came from option TARGET
    const QString& GetSilentMode() const { return m_silentMode; }
    LogMode GetLogMode() const { return m_logMode; }
    const QString& GetManufacturer() const { return m_manufacturer; }
    const QString& GetEulaFilePrefix() const { return m_eulaFilePrefix; }
    const QString& GetEulaFileFormat() const { return m_eulaFileFormat; } // with its leading "."
    const QString& GetCommonCustomOptions() const { return m_commonCustomOptions; }
    const QString& GetHelpLinkFaq() const { return m_helpLinkFaq; }
    const QString& GetHelpLinkUserGuide() const { return m_helpLinkUserGuide; }
    const QString& GetReinstallMode() const { return m_reinstallMode; }
    int GetMainPackageIndex() const { return m_mainPackage; }
    std::int32_t GetRequiredDiskSpace() const { return m_requiredDiskSpace; } // megabytes
    std::uint32_t GetDefaultLanguage() const { return m_defaultLanguage; }  // LCID
    std::int32_t GetTeaserRecurringPeriod() const { return m_teaserRecurringPeriod; }
    std::int32_t GetTeaserShowType() const { return m_teaserShowType; }
    bool GetShowSplash() const { return m_showSplash; }
    bool GetNetworkDriveInstallation() const { return m_networkDriveInstallation; }
    // Kept as the file gives them; the installer itself uses its built-in font file and face.
    const QString& GetHelpUrl() const { return m_helpUrl; }
    const QString& GetFont() const { return m_font; }
    const QString& GetFontFile() const { return m_fontFile; }

    // Mode options of the command line.
    bool IsAutorunDisabled() const { return m_autorunDisabled; }
    bool IsLoggingOff() const { return m_loggingOff; }
    bool IsMaintenance() const { return m_maintenance; }
    OptionValue GetUnpackTarget() const { return {m_unpackGiven, m_unpackFolder}; }
    OptionValue GetUninstallTarget() const { return {m_xGiven, m_xValue}; } // option X
    const QString& GetMsiDisable() const { return m_msiDisable; }

    // Offered languages (LCIDs) in file order. NextLanguage gives the entry at `index` and
    // advances it; false at the end, leaving `lcid` untouched.
    int GetLanguageCount() const { return static_cast<int>(m_languages.size()); }
    bool NextLanguage(int& index, std::uint32_t& lcid) const;

    // Indexed lists; each getter is false past the end and then leaves `out` untouched.
    int GetCommonPreActionCount() const { return static_cast<int>(m_commonPre.size()); }
    bool GetCommonPreAction(int i, CustomAction& out) const;
    int GetCommonPostActionCount() const { return static_cast<int>(m_commonPost.size()); }
    bool GetCommonPostAction(int i, CustomAction& out) const;
    int GetAutostartCount() const { return static_cast<int>(m_autostarts.size()); }
    bool GetAutostart(int i, AutostartEntry& out) const;
    int GetBlockingProductCount() const { return static_cast<int>(m_blocking.size()); }
    bool GetBlockingProduct(int i, ProductRule& out) const;
    int GetRequiredProductCount() const { return static_cast<int>(m_required.size()); }
    bool GetRequiredProduct(int i, ProductRule& out) const;
    int GetTeaserCount() const { return static_cast<int>(m_teasers.size()); }
    bool GetTeaser(int i, TeaserEntry& out) const;

    // Packages in file order. The configuration owns them; pointers stay valid until the
    // package is removed.
    int GetPackageCount() const { return static_cast<int>(m_packages.size()); }
    CPackageInfo* GetPackage(int i) const; // null past the end
    // The first package whose Name or ProductGUID equals `text` exactly; null when none.
    CPackageInfo* FindPackage(const QString& text) const;
    // Removes package i; the main package index keeps pointing at the same package.
    bool RemovePackageAt(int i);
    // Removes the package named by Name or ProductGUID unless it is the main package; true
    // when one was found.
    bool ExcludePackage(const QString& text);

    // Enabled flag, Server, FileName, Timeout; true when Server and FileName are both set.
    bool GetWebUpdateSettings(WebUpdateSettings& out) const;

    // Reads an update information file (UTF-16LE after a byte-order mark, KEY=value lines) for
    // the UI language `languageCode`. True when it names a server and a download file name that
    // is a plain name (IsPlainFileName).
    static bool ParseUpdateInfo(const ByteVector& data, const QString& languageCode, UpdateInfo& out);

    // Creates a folder and its parents through the payload reader; false without one.
    bool CreateFolderTree(const QString& path) const;

private:
    void readSection(const QString& section, CTextReader& reader);
    void applyGeneralKey(const QString& key, const QString& value);
    void applyPackageKey(CPackageInfo& package, const QString& key, const QString& value);
    void applyWebUpdateKey(const QString& key, const QString& value);
    int findPackageIndex(const QString& text) const;
    bool applyCustomOptions(const QStringList& values);

    CPayloadReader* m_reader;

    QString m_targetFolder;
    QString m_manufacturer;
    QString m_silentMode;
    QString m_helpUrl;
    QString m_eulaFilePrefix;
    QString m_eulaFileFormat;
    QString m_commonCustomOptions;
    QString m_reinstallMode;
    QString m_helpLinkFaq;
    QString m_helpLinkUserGuide;
    QString m_font;
    QString m_fontFile;
    QString m_msiDisable;
    QString m_unpackFolder;
    QString m_xValue;

    int m_mainPackage = 0;
    std::int32_t m_requiredDiskSpace = 0;
    std::uint32_t m_defaultLanguage = 0;
    std::int32_t m_teaserRecurringPeriod = 0;
    std::int32_t m_teaserShowType = 0;

    bool m_targetFromCommandLine = false;
    bool m_showSplash = false;
    bool m_networkDriveInstallation = false;
    bool m_maintenance = false;
    bool m_xGiven = false;
    bool m_unpackGiven = false;
    bool m_autorunDisabled = false;
    bool m_loggingOff = false;

    LogMode m_logMode;
    WebUpdateSettings m_webUpdate;

    std::vector<std::uint32_t> m_languages;
    std::vector<CustomAction> m_commonPre;
    std::vector<CustomAction> m_commonPost;
    std::deque<std::unique_ptr<CPackageInfo>> m_packages;
    std::vector<AutostartEntry> m_autostarts;
    std::vector<ProductRule> m_blocking;
    std::vector<ProductRule> m_required;
    std::vector<TeaserEntry> m_teasers;
};
