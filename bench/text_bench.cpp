// A tip's text laid out and drawn into its texture: a wrapped label of three
// lines, as a tip shows one in play (each text change lays the label out
// again, measuring every word, and draws it).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/Label.h"
#include "support/TestHost.h"

namespace {

void BM_TipTextLaidOut(benchmark::State& state) {
    TestHost::Options options;
    options.pixels = true;
    TestHost host(options);
    eng::Label* label = eng::Label::create("", "MarkerFelt-Wide.ttf", 14, eng::Size(220, 0), eng::TextHAlign::Center,
                                           eng::TextVAlign::Center);
    label->retain();
    const std::string texts[2] = {
        "A ninja came to the field! Bubbles that fall on his head score extra points, twice as many for a special "
        "one.",
        "Drag to aim and let go to fire! Three bubbles of one colour together pop, and what hangs from them falls."};
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i]);
        i = 1 - i;
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["lines"] = label->lineCount();
    label->release();
}

}  // namespace

BENCHMARK(BM_TipTextLaidOut)->Unit(benchmark::kMillisecond);
