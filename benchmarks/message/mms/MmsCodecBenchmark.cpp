// SPDX-License-Identifier: GPL-3.0-or-later
// ReadFile and WriteFile against a plain read and write of the same bytes. Goal: each at most
// 3 times the plain operation; the "vs_plain" counter is that ratio. WriteFile replaces its
// target safely (temporary file, data sync, rename), so "vs_safe_write" also compares it with a
// QSaveFile of the same bytes: the part that is the codec's own.
#include "message/mms/ContentTypes.h"
#include "message/mms/MMSCodec2.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// Both benchmarks build one of these with fill, which gives the same content for the same size,
// and then time the codec and the plain file operation back to back in each iteration. BM_ReadFile
// writes the message once and reads it repeatedly; BM_WriteFile takes the encoded bytes from a
// first write and hands exactly those to the plain and the QSaveFile writes. Only the codec's span
// is reported as the iteration time. The other spans are summed and reach the output as ratios.
struct Message {
    CMMSHeader header;
    CMultipartContainer parts;
};

std::unique_ptr<CMultipartFile> part(std::int32_t code, const char* name, QByteArray data)
{
    auto file = std::make_unique<CMultipartFile>();
    file->SetContentTypeCode(code);
    file->SetName(name);
    file->SetData(data);
    return file;
}

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes in every run, so runs can be compared. The generator
    // starts afresh in each call, so all pictures of a message are identical.
    std::mt19937 random(7);
    QByteArray data(size, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random());
    return data;
}

// A SMIL part, a text and pictures that together make about `bytes`.
void fill(Message& message, qsizetype bytes)
{
    message.header.SetMessageType(CMMSHeader::kMessageTypeSendReq);
    message.header.SetMmsVersion(CMMSHeader::kMmsVersion12);
    message.header.SetTransactionId("1734567890");
    message.header.SetFrom(u"+491701234567"_qs);
    message.header.AddTo(u"+493012345"_qs);
    message.header.SetSubject(u"Gr\u00fc\u00dfe"_qs);
    message.header.SetRelatedStart("<Msg1.smil>");
    message.parts.Add(part(kContentTypeSmil, "Msg1.smil", QByteArray(2000, 'x')));
    message.parts.Add(part(kContentTypeTextPlain, "Text1.txt", QByteArray(500, 't')));
    constexpr qsizetype kPictureBytes = 50 * 1024;
    // Rounds up to whole pictures: 300 KB gives exactly 6, while 1024 KB gives 21, or 1050 KB. The
    // 2,500 bytes of SMIL and text come on top.
    for (int i = 0; i * kPictureBytes < bytes; ++i)
        message.parts.Add(part(kContentTypeImageJpeg, "Photo.jpg", randomBytes(kPictureBytes)));
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void BM_ReadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"m.mms"_qs);
    Message message;
    fill(message, state.range(0));
    CMMSCodec2 writer;
    if (writer.WriteFile(path, message.header, message.parts) != CodecResult::Success) {
        state.SkipWithError("could not write the message");
        return;
    }
    double codecTotal = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // Constructed inside the timed span, so set-up counts towards the codec's time and no
        // codec state carries over from the previous read.
        CMMSCodec2 codec;
        benchmark::DoNotOptimize(codec.ReadFile(path));
        const auto read = Clock::now();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
        // Taken while the file is still open, so the plain time covers opening and reading but not
        // closing.
        const auto plain = Clock::now();
        codecTotal += seconds(read - start);
        plainTotal += seconds(plain - read);
        // With manual timing this is the only time reported for the iteration; the plain read
        // above stays out of it.
        state.SetIterationTime(seconds(read - start));
    }
    // A ratio of sums, not a mean of ratios, so slow iterations weigh more: codec times of 2 and 4
    // ms against plain times of 1 and 1 ms give 6 / 2 = 3.
    state.counters["vs_plain"] = codecTotal / plainTotal;
}

void BM_WriteFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"m.mms"_qs);
    const QString plainPath = dir.filePath(u"plain.mms"_qs);
    Message message;
    fill(message, state.range(0));
    CMMSCodec2 codec;
    codec.WriteFile(path, message.header, message.parts);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    // The encoded form, headers included, so the comparison writes move as many bytes as the codec
    // puts in its file.
    const QByteArray bytes = written.readAll();
    double codecTotal = 0;
    double plainTotal = 0;
    double safeTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(codec.WriteFile(path, message.header, message.parts));
        const auto write = Clock::now();
        QFile file(plainPath);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // Closing hands any bytes QFile still buffers to the system, so it must come before the
        // clock is read.
        file.close();
        const auto plain = Clock::now();
        QSaveFile safe(plainPath);
        safe.open(QIODevice::WriteOnly);
        safe.write(bytes);
        // Without the commit the target would keep its old content and the replacing step would go
        // unmeasured.
        safe.commit();
        const auto safeEnd = Clock::now();
        codecTotal += seconds(write - start);
        plainTotal += seconds(plain - write);
        safeTotal += seconds(safeEnd - plain);
        state.SetIterationTime(seconds(write - start));
    }
    state.counters["vs_plain"] = codecTotal / plainTotal;
    state.counters["vs_safe_write"] = codecTotal / safeTotal;
}

// Manual time is required here because the loops report through SetIterationTime.
BENCHMARK(BM_ReadFile)->Arg(300 * 1024)->Arg(1024 * 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteFile)->Arg(300 * 1024)->Arg(1024 * 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
