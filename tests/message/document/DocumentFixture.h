// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/DocumentChoosers.h"
#include "message/document/DocumentEnvironment.h"
#include "message/document/DocumentServices.h"
#include "message/document/DocumentViews.h"
#include "message/document/FileDialogs.h"
#include "message/document/PhoneFolderLink.h"
#include "message/document/StatusPane.h"
#include "message/document/TitleDisplay.h"
#include "message/document/UserInterface.h"
#include "message/document/WaitCursor.h"
#include "message/smil/SmilTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

class CMMSController;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace doctest {

// Stands in for every window and service of the composer and records what the document asks.
// Texts are "<id>", or "<id>:%s" for those that name something.
class FakeWindows : public UserInterface,
                    public DocumentEnvironment,
                    public DocumentViews,
                    public TitleDisplay,
                    public StatusPane,
                    public WaitCursor,
                    public FileDialogs,
                    public DocumentChoosers,
                    public PhoneFolderLink {
public:
    explicit FakeWindows(QString temporaryFolder);

    DocumentServices services();

    QString text(std::uint32_t id) const override;
    int messageBox(const QString& text, unsigned type, unsigned helpId) override;

    QString temporaryFolder() override { return m_temporaryFolder; }
    int settingsInt(const QString& entry, int defaultValue) const override;
    void setImageShrink(bool shrink) override { imageShrink = shrink; }
    QImage skinBitmap(std::uint32_t id) const override;

    void updateAllViews(const QObject*, UpdateHint hint, CElement*) override { hints.push_back(hint); }
    void postDocumentChanged(UpdateHint hint) override { posted.push_back(hint); }
    std::optional<ViewMessageFields> activeViewFields() const override { return fields; }
    void addToRecentFiles(const QString& path) override { recent.append(path); }

    void setDocumentTitle(const QString& title) override { documentTitle = title; }
    void setTitleBarText(const QString& text) override { titleBarText = text; }
    QString defaultTitle() const override { return untitled; }

    void showMessageSize(std::uint32_t bytes) override { sizes.push_back(bytes); }
    void beginWait() override { ++waitDepth; }
    void endWait() override { --waitDepth; }

    std::optional<QString> askSavePath(const SaveFileRequest& request) override;
    std::optional<QString> askFolder(const QString&) override { return std::nullopt; }
    std::optional<int> chooseLayout() override;
    std::optional<std::int32_t> chooseMessageClass(std::int32_t current, std::int32_t minimum) override;

    bool isPhoneFolderWithoutDevice(const QString& path) const override;
    bool saveToPhoneFolder(const QString& path, const PhoneItem& item) override;

    QString untitled = QStringLiteral("Untitled");
    // What the document showed, and the answers it gets (Yes when none is queued).
    QStringList shown;
    std::vector<unsigned> shownTypes;
    std::deque<int> answers;
    std::map<QString, int> settings;
    bool imageShrink = false;
    std::vector<UpdateHint> hints;
    std::vector<UpdateHint> posted;
    std::optional<ViewMessageFields> fields;
    QStringList recent;
    QString documentTitle;
    QString titleBarText;
    std::vector<std::uint32_t> sizes;
    int waitDepth = 0;
    std::vector<SaveFileRequest> saveRequests;
    std::optional<QString> savePath;
    int layoutQuestions = 0;
    std::optional<int> layoutChoice;
    std::optional<std::int32_t> classChoice;
    std::int32_t offeredMinimumClass = -1;
    QString phoneFolder;      // paths under it are phone folders without a phone
    QStringList phoneSaves;   // files written back to the phone
    bool phoneSaveSucceeds = true;

private:
    QString m_temporaryFolder;
};

// A small JPEG of `width` x `height`.
QByteArray jpegBytes(int width, int height);
// A WAV file of 8 kHz mono 8-bit silence lasting `ms`.
QByteArray wavBytes(int ms);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Adds a page with one media element of `kind` per (kind, src) and gives it a layout when the
// document has none; the files must already lie in the temporary folder.
CElement* addPage(CMMSController& document, std::initializer_list<std::pair<ElementKind, QString>> media);

// The pages of a document as text: "img:a.jpg text:Text.txt | audio:b.wav", src by src.
QString describePages(const CMMSController& document);

} // namespace doctest
