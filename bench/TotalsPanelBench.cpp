// The dashboard's totals panel on the large archive (360 monthly records over 200
// categories): building the panel with the assets donut and drawing it into an image of its
// size, and drawing it again once built. The target is a frame (16.7 ms) for each.
#include "support/BenchMain.h"
#include "support/BenchStore.h"

#include "plot/GraphHostView.h"
#include "shell/TotalsViewController.h"
#include "widgets/ZududerGraphHost.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Width = 860, Height = 290;

// The large archive, its donut showing assets with percent labels and names.
struct Fixture : BenchStore {
    Fixture()
    {
        preferences.setValue("PieDisplayType", 1);
        preferences.setValue("PieLabelType", 2);
        preferences.setValue("NameInLabel", true);
        preferences.setValue("ShowStartForm", false);
        preferences.setValue("nwShowGoal", true);
        preferences.setValue("NWGoalTypeKey", 1);
        preferences.setValue("nwGoalAmount", 2500000.0);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_BuildAndDrawTotalsPanel(benchmark::State &state)
{
    Fixture &f = fixture();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    int slices = 0;
    for (auto _ : state) {
        TotalsViewController panel(f.store);
        panel.resize(Width, Height);
        panel.nwDataReFetchedHandler();
        image.fill(Qt::white);
        panel.render(&image);
        slices = panel.donutModel().numberOfRecords();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["slices"] = slices;
}
BENCHMARK(BM_BuildAndDrawTotalsPanel)->Unit(benchmark::kMillisecond);

void BM_RedrawTotalsPanel(benchmark::State &state)
{
    Fixture &f = fixture();
    TotalsViewController panel(f.store);
    panel.resize(Width, Height);
    panel.nwDataReFetchedHandler();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Drawn afresh each time: the hosts' cached layers would otherwise be copied.
        panel.hostView()->graph().setNeedsDisplay();
        image.fill(Qt::white);
        panel.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_RedrawTotalsPanel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        std::printf("Archive: 360 monthly records over 200 categories; panel %d x %d\n", Width, Height);
    });
}
