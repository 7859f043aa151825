// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clipboard and the editing windows in place of the composer's, for the editing tests.

#include "DocumentFixture.h"

#include "message/document/DocumentClipboard.h"
#include "message/document/EditingWindows.h"
#include "message/document/MMSController.h"
#include "tests/message/media/ConversionFakes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace doctest {

// A clipboard kept as files in a folder, one per format, so that two processes can share it.
class FolderClipboard : public DocumentClipboard {
public:
    FolderClipboard(QString folder, std::uint32_t senderId) : m_folder(std::move(folder)), m_senderId(senderId) {}

    QString privateFormat() const override { return QStringLiteral("application/x-KavexZintroFormat"); }
    std::uint32_t senderId() const override { return m_senderId; }
    bool setContents(const std::vector<std::pair<QString, QByteArray>>& formats) override;
    bool hasFormat(const QString& format) const override;
    std::optional<QByteArray> data(const QString& format) const override;
    QStringList formats() const;

private:
    QString fileOf(const QString& format) const;

    QString m_folder;
    std::uint32_t m_senderId;
};

class FakeEditing : public EditingWindows {
public:
    bool editPage(CElement& page, CMMSController& document) override
    {
        ++editorRuns;
        return pageEditor ? pageEditor(page, document) : false;
    }
    void preview(const QString& mmsPath, QSize screen, CModuleHelper& player) override
    {
        previewed = mmsPath;
        previewScreen = screen;
        previewPlayer = &player;
    }
    std::optional<QStringList> chooseAttachments(const QStringList& names) override
    {
        offered.push_back(names);
        return attachmentChoice ? attachmentChoice : std::optional<QStringList>(names);
    }
    void enableDeleteCommand(bool enable) override { deleteEnabled = enable; }
    void pressRecipientButton() override { ++recipientPresses; }

    std::function<bool(CElement&, CMMSController&)> pageEditor;
    int editorRuns = 0;
    QString previewed;
    QSize previewScreen;
    const CModuleHelper* previewPlayer = nullptr;
    std::vector<QStringList> offered;
    std::optional<QStringList> attachmentChoice; // nothing: everything offered
    bool deleteEnabled = false;
    int recipientPresses = 0;
};

// One document over fakes of everything, in temporary folders of its own.
class EditingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString tempFolder() { return m_windows.temporaryFolder(); }
    QString inputPath(const QString& name) const { return QDir(m_inputs.path()).filePath(name); }
    QString writeInput(const QString& name, const QByteArray& bytes) const;
    // A media element of `kind` for `src`, in the region its kind goes to.
    std::unique_ptr<CElement> newMedia(ElementKind kind, const QString& src);
    int tempFileCount();

    QTemporaryDir m_root;
    QTemporaryDir m_inputs;
    FakeWindows m_windows{QDir(m_root.path()).filePath(QStringLiteral("tmp"))};
    FolderClipboard m_clipboard{QDir(m_root.path()).filePath(QStringLiteral("clipboard")), 1};
    FakeEditing m_editing;
    conversionfakes::RecordingUi m_conversion;
    std::unique_ptr<CMMSController> m_document;
    std::int32_t m_savedClass = 0;
};

} // namespace doctest
