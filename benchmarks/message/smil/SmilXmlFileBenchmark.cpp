// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing SMIL files must grow linearly with the number of pages, whether the file
// gives its elements ids or not (other tools often give none): 10,000 pages may take at most 11
// times as long as 1,000 and 65,535 pages (the most a presentation holds) at most 7 times as long
// as 10,000; 1,000 pages must read in under 50 ms and 65,535 pages without ids in under 0.5 s.
#include "message/smil/SmilDocument.h"
#include "message/smil/SmilXmlFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Elements are made directly: the document's own factories look for unused ids in the whole
// presentation, which would make building it, not the file, the cost measured.
enum class Ids { Given, None };

void AddMedia(CElement* page, ElementKind kind, const QString& src, const QString& region, Ids ids)
{
    auto media = std::make_unique<CElement>();
    media->SetKind(kind);
    media->SetAttribute(ElementAttribute::Src, src);
    if (ids == Ids::Given)
        media->SetAttribute(ElementAttribute::Id, u"id_" + src);
    media->SetAttribute(ElementAttribute::Region, region);
    media->SetTime(TimeAttribute::Begin, Milliseconds(0));
    media->SetTime(TimeAttribute::End, Milliseconds(10000));
    page->InsertChild(std::move(media), page->GetPrevChild(nullptr));
}

// A presentation of the composer's shape: two regions, each page a picture, a text and a sound.
void BuildPresentation(CSmilDocument& document, CSmilLayout*& layout, int pages, Ids ids)
{
    document.Reset();
    layout = document.AddLayout();
    layout->GetRootLayout()->SetWidth(176);
    layout->GetRootLayout()->SetHeight(208);
    for (const QString& id : {QStringLiteral("Image"), QStringLiteral("Text")})
        document.AddRegion(layout)->SetID(id);
    document.SetCurrentLayout(layout);
    CSmilBody* body = document.GetBody();
    for (int i = 0; i < pages; ++i) {
        auto page = std::make_unique<CElement>();
        page->SetTime(TimeAttribute::Dur, Milliseconds(10000));
        CElement* raw = page.get();
        body->InsertAfter(std::move(page), body->GetAt(body->GetCount() - 1));
        const QString n = QString::number(i);
        AddMedia(raw, ElementKind::Img, u"picture" + n + u".jpg", QStringLiteral("Image"), ids);
        AddMedia(raw, ElementKind::Text, u"Text" + n + u".txt", QStringLiteral("Text"), ids);
        AddMedia(raw, ElementKind::Audio, u"sound" + n + u".amr", QString(), ids);
    }
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    CSmilDocument document;
    CSmilLayout* layout = nullptr;

    Fixture(int pages, Ids ids)
        : path(dir.filePath(QStringLiteral("presentation.smil")))
    {
        BuildPresentation(document, layout, pages, ids);
        CSmilXmlFile(document).Save(layout, path);
    }
};

// As the message document loads a file: read it, then bind every element to its region.
bool LoadInto(CSmilDocument& target, const QString& path)
{
    CSmilLayout* layout = target.AddLayout();
    if (CSmilXmlFile(target).Load(layout, path) != SmilFileResult::Ok)
        return false;
    target.SetCurrentLayout(layout);
    return true;
}

Ids IdsOf(const benchmark::State& state)
{
    return state.range(1) ? Ids::Given : Ids::None;
}

// Pages, and 1 when the file gives ids.
void PageAndIdArgs(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"pages", "ids"});
    for (const int ids : {1, 0}) {
        for (const int pages : {1000, 10000, 65535})
            benchmark->Args({pages, ids});
    }
}

void BM_SaveSmil(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)), IdsOf(state));
    for (auto _ : state) {
        if (CSmilXmlFile(fixture.document).Save(fixture.layout, fixture.path) != SmilFileResult::Ok)
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSmil)->Apply(PageAndIdArgs)->Unit(benchmark::kMillisecond);

void BM_LoadSmil(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)), IdsOf(state));
    CSmilDocument target;
    for (auto _ : state) {
        state.PauseTiming();
        target.Reset();
        state.ResumeTiming();
        if (!LoadInto(target, fixture.path))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSmil)->Apply(PageAndIdArgs)->Unit(benchmark::kMillisecond);

struct Timings {
    double load = 0;
    double save = 0;
};

// The fastest of several reads and writes of one presentation of each size, in milliseconds.
// The sizes take turns, so that a busy spell of the machine slows all of them alike, and the
// fastest run is the one least disturbed: other work on the machine only ever adds time.
std::array<Timings, 3> MeasureSizes(const std::array<int, 3>& pages, Ids ids)
{
    constexpr int kRounds = 7;
    constexpr double kUnmeasured = std::numeric_limits<double>::infinity();
    struct Size {
        Size(int count, Ids ids) : fixture(count, ids) {}
        Fixture fixture;
        CSmilDocument target;
        Timings best{kUnmeasured, kUnmeasured};
    };
    std::vector<std::unique_ptr<Size>> sizes;
    for (const int count : pages)
        sizes.push_back(std::make_unique<Size>(count, ids));
    const auto timeMs = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& size : sizes) {
            size->target.Reset();
            size->best.load = std::min(size->best.load, timeMs([&] { LoadInto(size->target, size->fixture.path); }));
            Fixture& fixture = size->fixture;
            size->best.save = std::min(
                size->best.save, timeMs([&] { CSmilXmlFile(fixture.document).Save(fixture.layout, fixture.path); }));
        }
    }
    return {sizes[0]->best, sizes[1]->best, sizes[2]->best};
}

// Prints how the cost grows from 1,000 to 10,000 and from 10,000 to 65,535 pages and whether the
// targets hold; state.range(0) is 1 for files with ids.
void BM_GrowthRatios(benchmark::State& state)
{
    const Ids ids = state.range(0) ? Ids::Given : Ids::None;
    std::array<Timings, 3> timings;
    for (auto _ : state)
        timings = MeasureSizes({1000, 10000, 65535}, ids);
    const auto& [small, medium, large] = timings;
    const double load10k = medium.load / small.load;
    const double save10k = medium.save / small.save;
    const double loadMax = large.load / medium.load;
    const double saveMax = large.save / medium.save;
    state.counters["load_1k_ms"] = small.load;
    state.counters["load_65535_ms"] = large.load;
    state.counters["load_10k_over_1k"] = load10k;
    state.counters["save_10k_over_1k"] = save10k;
    state.counters["load_65535_over_10k"] = loadMax;
    state.counters["save_65535_over_10k"] = saveMax;
    const bool met = small.load < 50.0 && load10k <= 11.0 && save10k <= 11.0 && loadMax <= 7.0 && saveMax <= 7.0
        && (ids == Ids::Given || large.load < 500.0);
    state.SetLabel(met ? "targets met" : "TARGETS MISSED");
    std::printf("%s: 1,000 pages read in %.2f ms, 65,535 in %.2f ms; 10,000 / 1,000 pages: read x%.2f, "
                "write x%.2f; 65,535 / 10,000 pages: read x%.2f, write x%.2f (%s)\n",
                ids == Ids::Given ? "with ids" : "without ids", small.load, large.load, load10k, save10k, loadMax,
                saveMax, met ? "targets met" : "TARGETS MISSED");
}
BENCHMARK(BM_GrowthRatios)->ArgName("ids")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
