// SPDX-License-Identifier: GPL-3.0-or-later
// The storyboard of a long message, offscreen: a full repaint of the timeline control and a
// rebuild of the whole strip tree after an edit, for 100 and for 1,000 pages of three items.
// Goals: at 100 pages a repaint under 16 ms and a rebuild under 50 ms; at 1,000 pages each at
// most 12 times its figure at 100 (linear growth). The counters print the figures and ratios.
#include "benchmarks/support/QuietEnvironment.h"
#include "composer/views/PageWnd.h"
#include "composer/views/StripHost.h"
#include "composer/views/TimelineControl.h"
#include "message/document/DocumentServices.h"
#include "message/document/MMSController.h"
#include "message/smil/SmilBody.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A host with fixed colours and no main window.
class Host : public StripHost {
public:
    // Only a reference is kept, so the document must outlive the host; measure() declares the
    // document first for that.
    explicit Host(CMMSController& document) : m_document(document) {}
    CMMSController* activeDocument() const override { return &m_document; }
    QString text(std::uint32_t id) const override { return QString::number(id); }
    // The remainder keeps the hue below 360 for indexes from 0 up: index 28 gives 364, so hue 4.
    QColor color(int index) const override { return QColor::fromHsv(index * 13 % 360, 40, 230); }
    QImage skinBitmap(std::uint32_t) const override { return {}; }
    const ResourceModule* graphicsModule() const override { return nullptr; }
    bool isRightToLeft() const override { return false; }
    QString temporaryFolder() const override { return {}; }
    QString privateFormat() const override { return QStringLiteral("application/x-benchmark"); }
    std::uint32_t senderId() const override { return 1; }
    void openMessageFile(const QString&) override {}
    void mainWindowCommand(unsigned) override {}
    void selectAdjacentPage(bool) override {}
    QString newDragFolder() override { return {}; }
    // Takes over the drag data and drops it on return; the ignored action tells the caller that
    // nothing was dropped.
    Qt::DropAction runDrag(QWidget*, std::unique_ptr<QMimeData>) override { return Qt::IgnoreAction; }

private:
    CMMSController& m_document;
};

// Adds the pages one behind the other, each holding a picture, a text and a sound, with the media
// attributes set directly so that no media files are needed here.
void addPages(CMMSController& document, int pages)
{
    const QImage picture = [] {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }();
    // Null for the first page; from then on the page inserted last, which the next insertion names
    // as its neighbour.
    CElement* last = nullptr;
    for (int i = 0; i < pages; ++i) {
        auto page = document.CreateElement(ElementKind::Par);
        page->SetTime(TimeAttribute::Dur, Milliseconds(5000));
        auto image = document.CreateElement(ElementKind::Img);
        image->SetAttribute(ElementAttribute::Src, QStringLiteral("p%1.jpg").arg(i));
        image->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
        image->SetThumbnail(picture);
        image->SetTime(TimeAttribute::Dur, Milliseconds(5000));
        auto text = document.CreateElement(ElementKind::Text);
        text->SetAttribute(ElementAttribute::Region, QStringLiteral("Text"));
        text->SetText(QStringLiteral("Words of page %1").arg(i));
        text->SetTime(TimeAttribute::Dur, Milliseconds(5000));
        auto sound = document.CreateElement(ElementKind::Audio);
        sound->SetAttribute(ElementAttribute::Src, QStringLiteral("s%1.amr").arg(i));
        sound->SetMediaDuration(4000);
        sound->SetTime(TimeAttribute::Dur, Milliseconds(4000));
        page->InsertChild(std::move(image), nullptr);
        // Each child names the one inserted before it: the text refers to child 0, the picture,
        // and the sound to child 1, the text.
        page->InsertChild(std::move(text), page->GetChildAt(0));
        page->InsertChild(std::move(sound), page->GetChildAt(1));
        // The address must be taken before the move, which leaves `page` null. Using it in the
        // next round relies on the document keeping that element alive.
        CElement* inserted = page.get();
        document.InsertElement(std::move(page), nullptr, last);
        last = inserted;
    }
    document.SetCurrentLayout(document.GetCurrentLayout());
}

// Both values are sums while measure() runs its rounds and means per round once it returns.
struct Figures {
    double repaintMs = 0;
    double rebuildMs = 0;
};

// Counting in double keeps fractions of a millisecond: 1,500 microseconds give 1.5.
double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Builds one document and its control, then times a repaint and a rebuild in each round. Both
// arguments must be at least 1, since `rounds` divides the sums and `pages` is the divisor that
// picks the edited page.
Figures measure(int pages, int rounds)
{
    QTemporaryDir root;
    benchsupport::QuietEnvironment environment(root.path());
    DocumentServices services;
    services.ui = &environment;
    services.environment = &environment;
    CMMSController document(services);
    document.OnNewDocument();
    document.CreateDefaultLayout(0);
    addPages(document, pages);
    Host host(document);
    QWidget window;
    window.resize(1200, 360);
    // Declared after its parent window, so it is destroyed first and detaches itself; the other
    // way round, the window would delete an object that lives on the stack.
    CTimelineControl control(&window, host);
    control.setGeometry(window.rect());
    window.show();
    // The first build and the events from showing the window are dealt with here, so that round 0
    // does not pay for them.
    control.Rebuild();
    QCoreApplication::processEvents();

    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        // grab() renders the window and its children before it returns, so the time covers the
        // whole repaint without waiting for a paint event.
        const QPixmap shot = window.grab();
        figures.repaintMs += milliseconds(Clock::now() - start);
        benchmark::DoNotOptimize(shot.cacheKey());

        // The edit comes before the clock starts and touches another page each round: round 2
        // gives the body's entry 2 a duration of 5,200 ms. The remainder keeps the index in range
        // when there are more rounds than pages.
        CElement* page = document.GetBody()->GetAt(round % pages);
        page->SetTime(TimeAttribute::Dur, Milliseconds(5000 + 100 * std::uint32_t(round)));
        const auto rebuildStart = Clock::now();
        control.Rebuild();
        // Objects released with deleteLater() are destroyed here, inside the timed span, so their
        // cost counts and they do not pile up for the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        figures.rebuildMs += milliseconds(Clock::now() - rebuildStart);
    }
    figures.repaintMs /= rounds;
    figures.rebuildMs /= rounds;
    return figures;
}

void BM_StoryboardRepaintAndRebuild(benchmark::State& state)
{
    Figures small;
    Figures large;
    for (auto _ : state) {
        // The round counts may differ because measure() returns means per round.
        small = measure(100, 10);
        large = measure(1000, 3);
    }
    state.counters["repaint_100_ms"] = small.repaintMs;
    state.counters["rebuild_100_ms"] = small.rebuildMs;
    state.counters["repaint_1000_ms"] = large.repaintMs;
    state.counters["rebuild_1000_ms"] = large.rebuildMs;
    // Ten times the pages makes 10 the figure for linear growth: 5 ms at 100 pages and 50 ms at
    // 1,000 give 10, within the goal of 12.
    state.counters["repaint_ratio"] = large.repaintMs / small.repaintMs;
    state.counters["rebuild_ratio"] = large.rebuildMs / small.rebuildMs;
}

} // namespace

// One iteration is enough, as measure() repeats the work itself. The time reported for it also
// includes building both documents, so the goals are to be read from the counters.
BENCHMARK(BM_StoryboardRepaintAndRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);

// The widgets need an application that ends before the program's own statics do.
int main(int argc, char** argv)
{
    // Must come before the application is constructed, which is when Qt picks its platform. A
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of the arguments first, and the benchmark library then parses
    // what remains.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
