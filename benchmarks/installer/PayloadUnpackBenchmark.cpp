// SPDX-License-Identifier: GPL-3.0-or-later
// The console unpack of a 50 MB payload of mixed files against `7zz x` of the same archive,
// measured in the same run. Goal: at most 1.1 times the 7-Zip tool's time. The ratio is printed
// and reported as the counter "ratio".
#include "installer/payload/PayloadLayout.h"
#include "installer/payload/PayloadReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>

namespace {

constexpr int kMegabyte = 1024 * 1024;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// Text-like bytes that compress about as well as language files and licences do.
QByteArray words(std::mt19937& random, int size)
{
    static const char* const vocabulary[] = {"install", "package", "message", "Zintro ", "the ", "of ", "folder",
                                             "licence", "\r\n", "= ", "phone", "slide ", "<text/>", "1033 "};
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
        bytes += vocabulary[random() % std::size(vocabulary)];
    bytes.truncate(size);
    return bytes;
}

QByteArray noise(std::mt19937& random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// 50 MB: half text-like files, 30 % incompressible media-like files, the rest sparse tables.
void makeSourceTree(const QString& root)
{
    std::mt19937 random(2024);
    for (int i = 0; i < 250; ++i)
        writeFile(QStringLiteral("%1/Resources/Language/%2/text%3.txt").arg(root).arg(i % 10).arg(i),
                  words(random, 100 * 1024));
    for (int i = 0; i < 15; ++i)
        writeFile(QStringLiteral("%1/Resources/Graphic/image%2.png").arg(root).arg(i), noise(random, kMegabyte));
    for (int i = 0; i < 10; ++i) {
        QByteArray table(kMegabyte, '\0');
        for (int j = 0; j < table.size(); j += 512)
            table[j] = static_cast<char>(random());
        writeFile(QStringLiteral("%1/Installations/Zintro/data%2.bin").arg(root).arg(i), table);
    }
}

bool run7zz(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ZINTRO_7ZZ), QStringList{QStringLiteral("-bso0"), QStringLiteral("-bsp0")} + arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

// The coders a payload may be packed with, solid as the bundle is.
const char* const kCoders[] = {"-m0=LZMA", "-m0=LZMA2"};

struct PayloadFixture {
    QTemporaryDir work;
    QString archive;
    QString program;

    explicit PayloadFixture(const char* coder)
    {
        const QString source = work.filePath(QStringLiteral("source"));
        makeSourceTree(source);
        archive = work.filePath(QStringLiteral("payload.7z"));
        if (!run7zz({QStringLiteral("a"), QStringLiteral("-t7z"), QString::fromLatin1(coder), QStringLiteral("-ms=on"),
                     archive, QStringLiteral(".")},
                    source))
            std::abort();
        QFile archiveFile(archive);
        archiveFile.open(QIODevice::ReadOnly);
        program = work.filePath(QStringLiteral("installer"));
        writeFile(program, QByteArray(64 * 1024, 'P')
                               + QByteArray(reinterpret_cast<const char*>(payload::kPayloadMarker.data()),
                                            payload::kPayloadMarker.size())
                               + archiveFile.readAll());
    }
};

double secondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void UnpackAgainst7zz(benchmark::State& state)
{
    const char* coder = kCoders[state.range(0)];
    PayloadFixture fixture(coder);
    state.SetLabel(coder);
    // The machine is shared, so the fastest round of each side is compared: it is the one
    // least disturbed by other work.
    double ours = 1e9;
    double theirs = 1e9;
    int round = 0;
    for (auto _ : state) {
        const QString ourFolder = fixture.work.filePath(QStringLiteral("ours%1").arg(round));
        const QString theirFolder = fixture.work.filePath(QStringLiteral("theirs%1").arg(round++));
        const double ourTime = secondsOf([&] {
            CPayloadReader reader;
            reader.Open(fixture.program, nullptr);
            reader.SetTargetFolder(ourFolder);
            if (reader.UnpackAll() != PayloadResult::Ok)
                state.SkipWithError("unpack failed");
        });
        theirs = std::min(theirs, secondsOf([&] {
            if (!run7zz({QStringLiteral("x"), QStringLiteral("-o") + theirFolder, fixture.archive}, fixture.work.path()))
                state.SkipWithError("7zz x failed");
        }));
        ours = std::min(ours, ourTime);
        state.SetIterationTime(ourTime);
        QDir(ourFolder).removeRecursively();
        QDir(theirFolder).removeRecursively();
    }
    state.counters["ours_ms"] = 1000 * ours;
    state.counters["7zz_ms"] = 1000 * theirs;
    state.counters["ratio"] = ours / theirs;
    std::cout << coder << ": unpack / 7zz x = " << ours / theirs << " (goal: at most 1.1)\n";
}

} // namespace

BENCHMARK(UnpackAgainst7zz)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
