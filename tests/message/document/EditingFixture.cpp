// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingFixture.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"

#include <QFile>

namespace doctest {

// Backs the editing tests with a clipboard stored on disk and a fresh document wired to fakes.
// Each clipboard format becomes one file whose name is the hex of the format's UTF-8 bytes, so the
// slash in "image/png" cannot turn into a subfolder, and formats() decodes the names back. Test
// setup resets the shared conversion settings and remembers the content class, which teardown puts
// back.
QString FolderClipboard::fileOf(const QString& format) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(format.toUtf8().toHex()));
}

bool FolderClipboard::setContents(const std::vector<std::pair<QString, QByteArray>>& formats)
{
    QDir folder(m_folder);
    // Formats left from an earlier call would otherwise still be listed beside the new ones.
    folder.removeRecursively();
    if (!QDir().mkpath(m_folder))
        return false;
    for (const auto& [format, bytes] : formats)
        writeFile(fileOf(format), bytes);
    return true;
}

bool FolderClipboard::hasFormat(const QString& format) const
{
    return QFile::exists(fileOf(format));
}

std::optional<QByteArray> FolderClipboard::data(const QString& format) const
{
    if (!hasFormat(format))
        return std::nullopt;
    return readFile(fileOf(format));
}

QStringList FolderClipboard::formats() const
{
    QStringList names;
    for (const QString& file : QDir(m_folder).entryList(QDir::Files, QDir::Name))
        names << QString::fromUtf8(QByteArray::fromHex(file.toLatin1()));
    return names;
}

void EditingFixture::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    // m_windows was built with this path; the clipboard folder needs no such step because
    // setContents() makes its own.
    QDir(m_root.path()).mkdir(QStringLiteral("tmp"));
    m_savedClass = CEditorCapability::Current().GetContentClass();
    ConversionSettings::Current() = ConversionSettings();
    m_windows.layoutChoice = 0;
    DocumentServices services = m_windows.services();
    services.clipboard = &m_clipboard;
    services.editing = &m_editing;
    services.conversion = &m_conversion;
    m_document = std::make_unique<CMMSController>(services);
    ASSERT_TRUE(m_document->OnNewDocument());
}

void EditingFixture::TearDown()
{
    // The document goes while the settings and class it worked under are still in force.
    m_document.reset();
    ConversionSettings::Current() = ConversionSettings();
    CEditorCapability::Current().SetContentClass(m_savedClass);
}

QString EditingFixture::writeInput(const QString& name, const QByteArray& bytes) const
{
    writeFile(inputPath(name), bytes);
    return inputPath(name);
}

std::unique_ptr<CElement> EditingFixture::newMedia(ElementKind kind, const QString& src)
{
    auto element = m_document->CreateElement(kind);
    element->SetAttribute(ElementAttribute::Src, src);
    // Audio gets no region at all, while a video shares "Image" with pictures.
    if (kind == ElementKind::Text)
        element->SetAttribute(ElementAttribute::Region, QStringLiteral("Text"));
    else if (kind != ElementKind::Audio)
        element->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
    return element;
}

int EditingFixture::tempFileCount()
{
    return int(QDir(tempFolder()).entryList(QDir::Files).size());
}

} // namespace doctest
