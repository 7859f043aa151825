// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a 1 MB message of 20 pages into the document and saving it back, against what the
// file formats alone cost: the codec's read plus the SMIL reader's load of the same message.
// Goal: the document adds at most 50%; the "vs_formats" counter is that ratio.
//
// The goal is out of reach while the document keeps its promises: the ratio stays at 11 to 14
// on an ext4 disk, about 7 on tmpfs (TMPDIR=/dev/shm). The document decodes no picture and reads
// no file twice on open; what is left is work the formats' read does not do and the user relies
// on:
// - opening writes every part into the temporary folder, where the editors, the preview and
//   the save find the media: 41 new files and 1 MB written;
// - the size estimate that chooses the content class writes the presentation once in memory;
// - saving writes the presentation again (the message may have changed since it was opened),
//   reads each media file back from the temporary folder, where an editor may have replaced
//   it, and writes the new 1 MB file beside the old one;
// - the save syncs that file to the disk before it replaces the old one, so that a crash
//   never leaves a truncated message. On a loaded disk the sync alone takes 2 to 18 ms, five
//   times the formats' read or more; "open_vs_formats" is the open alone (about 4.5).
#include "message/document/DocumentEnvironment.h"
#include "message/document/DocumentServices.h"
#include "message/document/MMSController.h"
#include "message/document/UserInterface.h"
#include "message/mms/MMSCodec2.h"
#include "message/smil/SmilBody.h"
#include "message/smil/SmilDocument.h"
#include "message/smil/SmilXmlFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPages = 20;
constexpr qint64 kMessageBytes = 1024 * 1024;

class Environment : public UserInterface, public DocumentEnvironment {
public:
    explicit Environment(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QString text(std::uint32_t id) const override { return QString::number(id); }
    int messageBox(const QString&, unsigned, unsigned) override { return mb::Ok; }
    QString temporaryFolder() override { return m_folder; }
    int settingsInt(const QString&, int defaultValue) const override { return defaultValue; }
    void setImageShrink(bool) override { }
    QImage skinBitmap(std::uint32_t) const override { return {}; }

private:
    QString m_folder;
};

// A photo-like picture of about 53 KB: noise does not compress.
QByteArray noisyJpeg(int seed)
{
    QImage image(360, 240, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 75);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Composes the message in `temp` and saves it as `path`; its size in bytes.
qint64 makeMessage(const QString& temp, const QString& path)
{
    Environment environment(temp);
    DocumentServices services;
    services.ui = &environment;
    services.environment = &environment;
    CMMSController document(services);
    document.OnNewDocument();
    document.CreateDefaultLayout(0);
    for (int i = 0; i < kPages; ++i) {
        const QString picture = QStringLiteral("Photo%1.jpg").arg(i);
        const QString text = QStringLiteral("Text%1.txt").arg(i);
        writeFile(temp + picture, noisyJpeg(i));
        writeFile(temp + text, QByteArray("Page ") + QByteArray::number(i));
        auto page = document.CreateElement(ElementKind::Par);
        page->SetTime(TimeAttribute::Dur, Milliseconds(3000));
        for (const auto& [kind, src] : {std::pair{ElementKind::Img, picture}, std::pair{ElementKind::Text, text}}) {
            auto media = document.CreateElement(kind);
            media->SetAttribute(ElementAttribute::Src, src);
            media->SetAttribute(ElementAttribute::Region, kind == ElementKind::Img ? u"Image"_qs : u"Text"_qs);
            page->InsertChild(std::move(media), nullptr);
        }
        const CSmilBody* body = document.GetBody();
        document.InsertElement(std::move(page), nullptr, body->GetAt(body->GetCount() - 1));
    }
    document.SetCurrentLayout(document.GetCurrentLayout());
    document.LoadMediaContent(nullptr);
    if (!document.OnSaveDocument(path))
        return -1;
    return QFile(path).size();
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

void BM_OpenAndSaveMessage(benchmark::State& state)
{
    int argc = 1;
    char name[] = "benchmark";
    char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    QTemporaryDir root;
    const QString temp = root.filePath(u"tmp/"_qs);
    QDir(root.path()).mkdir(u"tmp"_qs);
    const QString source = root.filePath(u"message.mms"_qs);
    const QString target = root.filePath(u"saved.mms"_qs);
    const qint64 size = makeMessage(temp, source);
    if (size < kMessageBytes) {
        state.SkipWithError("could not compose a message of 1 MB");
        return;
    }
    // The presentation alone, as the baseline's SMIL reader loads it.
    CMMSCodec2 extract;
    extract.ReadFile(source);
    const QString smilPath = root.filePath(u"message.smil"_qs);
    int index = 0;
    writeFile(smilPath, extract.GetContainer().GetNext(index)->GetData());

    Environment environment(temp);
    DocumentServices services;
    services.ui = &environment;
    services.environment = &environment;
    CMMSController document(services);
    double documentTotal = 0;
    double formatsTotal = 0;
    double openTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyFolder(temp);
        state.ResumeTiming();
        const auto start = Clock::now();
        const bool opened = document.OpenMessage(source, false);
        const auto openEnd = Clock::now();
        const bool done = opened && document.OnSaveDocument(target);
        const auto documentEnd = Clock::now();
        CMMSCodec2 codec;
        benchmark::DoNotOptimize(codec.ReadFile(source));
        CSmilDocument presentation;
        presentation.Reset();
        benchmark::DoNotOptimize(CSmilXmlFile(presentation).Load(presentation.AddLayout(), smilPath));
        const auto formatsEnd = Clock::now();
        if (!done) {
            state.SkipWithError("the document could not open or save the message");
            return;
        }
        documentTotal += seconds(documentEnd - start);
        openTotal += seconds(openEnd - start);
        formatsTotal += seconds(formatsEnd - documentEnd);
        state.SetIterationTime(seconds(documentEnd - start));
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["vs_formats"] = documentTotal / formatsTotal;
    // The share of opening alone; saving also syncs the new file to the disk before the rename.
    state.counters["open_vs_formats"] = openTotal / formatsTotal;
}

BENCHMARK(BM_OpenAndSaveMessage)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
