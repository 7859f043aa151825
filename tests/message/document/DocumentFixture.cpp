// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentFixture.h"

#include "message/document/MMSController.h"
#include "message/smil/SmilBody.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace doctest {

// Ensures a trailing slash, so a file name can be appended directly. An empty folder stays empty,
// because adding a slash would turn it into the root directory.
FakeWindows::FakeWindows(QString temporaryFolder)
    : m_temporaryFolder(std::move(temporaryFolder))
{
    if (!m_temporaryFolder.isEmpty() && !m_temporaryFolder.endsWith(u'/'))
        m_temporaryFolder += u'/';
}

// The same object fills all nine places, each converted to a different base class. The result
// points back into this object, which therefore has to outlive the document using it.
DocumentServices FakeWindows::services()
{
    return {this, this, this, this, this, this, this, this, this};
}

// Ids in the set get a placeholder, so a test can see which name was filled in: 61248 gives
// "61248:%s", while 61249 gives just "61249".
QString FakeWindows::text(std::uint32_t id) const
{
    static const std::set<std::uint32_t> named{61248, 61253, 61256, 61257, 61258, 61296, 61390};
    return QString::number(id) + (named.count(id) ? QStringLiteral(":%s") : QString());
}

// Records the text and type first, then uses up the oldest queued answer. Leftover answers stay
// queued for the next box, so a test should queue just as many as it expects questions.
int FakeWindows::messageBox(const QString& text, unsigned type, unsigned)
{
    shown.append(text);
    shownTypes.push_back(type);
    if (answers.empty())
        return mb::Yes;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

int FakeWindows::settingsInt(const QString& entry, int defaultValue) const
{
    const auto found = settings.find(entry);
    return found == settings.end() ? defaultValue : found->second;
}

// Only id 214 has a picture: 32 x 24 pixels, transparent but for an opaque black top row. Other
// ids give a null image, as for a missing bitmap.
QImage FakeWindows::skinBitmap(std::uint32_t id) const
{
    if (id != 214)
        return {};
    QImage film(32, 24, QImage::Format_ARGB32);
    film.fill(Qt::transparent);
    for (int x = 0; x < 32; ++x)
        film.setPixel(x, 0, qRgb(0, 0, 0));
    return film;
}

// An unset savePath plays the part of a cancelled dialog. The request is recorded in either case.
std::optional<QString> FakeWindows::askSavePath(const SaveFileRequest& request)
{
    saveRequests.push_back(request);
    return savePath;
}

std::optional<int> FakeWindows::chooseLayout()
{
    ++layoutQuestions;
    return layoutChoice;
}

std::optional<std::int32_t> FakeWindows::chooseMessageClass(std::int32_t, std::int32_t minimum)
{
    offeredMinimumClass = minimum;
    return classChoice;
}

// The empty check matters because every string starts with the empty string; without it each path
// would count as a phone folder.
bool FakeWindows::isPhoneFolderWithoutDevice(const QString& path) const
{
    return !phoneFolder.isEmpty() && path.startsWith(phoneFolder);
}

// The path is recorded even when the save is set to fail, so phoneSaves lists attempts and not
// successes.
bool FakeWindows::saveToPhoneFolder(const QString& path, const PhoneItem&)
{
    phoneSaves.append(path);
    return phoneSaveSucceeds;
}

// JPEG is lossy, so decoded pixels may differ slightly from the fill colour; compare sizes rather
// than exact colours.
QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

QByteArray wavBytes(int ms)
{
    const quint32 rate = 8000;
    // One byte per sample, so this is also the data size: 1500 ms gives 12000. The product is 32
    // bits wide and wraps above about 536,870 ms.
    const quint32 samples = rate * static_cast<quint32>(ms) / 1000;
    QByteArray wav;
    // RIFF numbers are little-endian, so the low byte goes first whatever the host's byte order.
    const auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    const auto u16 = [&wav](quint16 v) { wav.append(static_cast<char>(v & 0xFF)); wav.append(static_cast<char>(v >> 8)); };
    wav.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk header make 36.
    u32(36 + samples);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    wav.append("data");
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80 and not zero.
    wav.append(QByteArray(static_cast<qsizetype>(samples), static_cast<char>(0x80)));
    return wav;
}

// A failed ASSERT marks the test as failed but returns only from this helper; the calling test
// carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty result as an empty file, so check existence
// separately where that matters.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CElement* addPage(CMMSController& document, std::initializer_list<std::pair<ElementKind, QString>> media)
{
    if (!document.GetCurrentLayout())
        document.CreateDefaultLayout(0);
    auto page = document.CreateElement(ElementKind::Par);
    page->SetTime(TimeAttribute::Dur, Milliseconds(3000));
    // Each new element is inserted behind the previous one, which keeps the order of the list. The
    // raw pointer stays usable after the move, since only ownership passes to the page.
    const CElement* after = nullptr;
    for (const auto& [kind, src] : media) {
        auto element = document.CreateElement(kind);
        element->SetAttribute(ElementAttribute::Src, src);
        // Audio is not visible and gets no region. Text goes to "Text", and any other kind, video
        // included, goes to "Image".
        if (kind != ElementKind::Audio)
            element->SetAttribute(ElementAttribute::Region,
                                  kind == ElementKind::Text ? QStringLiteral("Text") : QStringLiteral("Image"));
        const CElement* inserted = element.get();
        page->InsertChild(std::move(element), after);
        after = inserted;
    }
    // Taken before the page is moved into the document, which owns it from then on; callers must
    // not delete the returned pointer.
    CElement* raw = page.get();
    const CSmilBody* body = document.GetBody();
    document.InsertElement(std::move(page), nullptr, body->GetAt(body->GetCount() - 1));
    document.SetCurrentLayout(document.GetCurrentLayout());
    document.LoadMediaContent(raw);
    return raw;
}

QString describePages(const CMMSController& document)
{
    // Indexed by the numeric value of ElementKind, so the names must follow the order of the enum.
    // A kind added there needs its name at the same place here.
    static const char* const kNames[] = {"par", "seq", "a", "animation", "audio", "img", "ref", "switch",
                                         "text", "textstream", "video"};
    QStringList pages;
    const CSmilBody* body = document.GetBody();
    // A document without a body gives an empty string. A page without children still adds an empty
    // entry, so the separators keep showing the number of pages.
    for (int i = 0; body && i < body->GetCount(); ++i) {
        QStringList items;
        const CElement* page = body->GetAt(i);
        for (int c = 0; c < page->GetChildCount(); ++c) {
            const CElement* child = page->GetChildAt(c);
            items.append(QString::fromLatin1(kNames[static_cast<int>(child->GetKind())]) + u':' +
                         child->GetAttribute(ElementAttribute::Src));
        }
        pages.append(items.join(u' '));
    }
    return pages.join(QStringLiteral(" | "));
}

} // namespace doctest
