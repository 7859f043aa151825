// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing SMIL files must grow linearly with the number of pages: 10,000 pages may
// take at most 12 times as long as 1,000, and 1,000 pages must read in under 50 ms.
#include "message/smil/SmilDocument.h"
#include "message/smil/SmilXmlFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Elements are made directly: the document's own factories look for unused ids in the whole
// presentation, which would make building it, not the file, the cost measured.
void AddMedia(CElement* page, ElementKind kind, const QString& src, const QString& region)
{
    auto media = std::make_unique<CElement>();
    media->SetKind(kind);
    media->SetAttribute(ElementAttribute::Src, src);
    media->SetAttribute(ElementAttribute::Id, u"id_" + src);
    media->SetAttribute(ElementAttribute::Region, region);
    media->SetTime(TimeAttribute::Begin, Milliseconds(0));
    media->SetTime(TimeAttribute::End, Milliseconds(10000));
    page->InsertChild(std::move(media), page->GetPrevChild(nullptr));
}

// A presentation of the composer's shape: two regions, each page a picture, a text and a sound.
void BuildPresentation(CSmilDocument& document, CSmilLayout*& layout, int pages)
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
        AddMedia(raw, ElementKind::Img, u"picture" + n + u".jpg", QStringLiteral("Image"));
        AddMedia(raw, ElementKind::Text, u"Text" + n + u".txt", QStringLiteral("Text"));
        AddMedia(raw, ElementKind::Audio, u"sound" + n + u".amr", QString());
    }
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    CSmilDocument document;
    CSmilLayout* layout = nullptr;

    explicit Fixture(int pages)
        : path(dir.filePath(QStringLiteral("presentation.smil")))
    {
        BuildPresentation(document, layout, pages);
        CSmilXmlFile(document).Save(layout, path);
    }
};

bool LoadInto(CSmilDocument& target, const QString& path)
{
    CSmilLayout* layout = target.AddLayout();
    return CSmilXmlFile(target).Load(layout, path) == SmilFileResult::Ok;
}

void BM_SaveSmil(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (CSmilXmlFile(fixture.document).Save(fixture.layout, fixture.path) != SmilFileResult::Ok)
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSmil)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadSmil(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_LoadSmil)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The median of a few runs of `work`, in milliseconds; `prepare` runs untimed before each.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::array<double, 7> runs{};
    for (double& run : runs) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        run = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Prints how the cost grows from 1,000 to 10,000 pages and whether the targets hold.
void BM_GrowthRatios(benchmark::State& state)
{
    Fixture small(1000);
    Fixture large(10000);
    CSmilDocument target;
    const auto load = [&target](const Fixture& fixture) {
        return MedianMs([&target] { target.Reset(); }, [&] { LoadInto(target, fixture.path); });
    };
    const auto save = [](Fixture& fixture) {
        return MedianMs([] {}, [&fixture] { CSmilXmlFile(fixture.document).Save(fixture.layout, fixture.path); });
    };
    double load1k = 0;
    double loadRatio = 0;
    double saveRatio = 0;
    for (auto _ : state) {
        load1k = load(small);
        loadRatio = load(large) / load1k;
        saveRatio = save(large) / save(small);
    }
    state.counters["load_1k_ms"] = load1k;
    state.counters["load_10k_over_1k"] = loadRatio;
    state.counters["save_10k_over_1k"] = saveRatio;
    const bool met = load1k < 50.0 && loadRatio <= 12.0 && saveRatio <= 12.0;
    state.SetLabel(met ? "targets met" : "TARGETS MISSED");
    std::printf("1,000 pages read in %.2f ms; 10,000 / 1,000 pages: read x%.2f, write x%.2f (%s)\n", load1k,
                loadRatio, saveRatio, met ? "targets met" : "TARGETS MISSED");
}
BENCHMARK(BM_GrowthRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
