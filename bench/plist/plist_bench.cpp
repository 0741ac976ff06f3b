// Load and save of a 1 MB configuration-like document in both forms, with pugixml's DOM
// parse of the same text as the anchor. Each run carries its MB/s; after the report the
// text reader is compared with pugixml and the binary reader with the text reader.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/support/AnchoredReporter.h"
#include "core/plist/plist.h"

namespace {

using namespace plist;

// A configuration table: units with numbers, names, costs and level tables.
Element* makeDocument(uint32_t targetBytes) {
    Element* root = createDict(nullptr, nullptr);
    Elem d(root);
    Elem units = d.addDict("units");
    d.addString("version", "5.0.18");
    d.addInt("revision", 20746);
    char name[64];
    for (int i = 0;; ++i) {
        snprintf(name, sizeof(name), "unit_%05d", i);
        Elem u = units.addDict(name);
        u.addInt("id", i);
        u.addString("title", "Heavy assault droid with plasma cannon");
        u.addString("icon", "ui/icons/units/droid_heavy.png");
        u.addFloat("speed", 1.25f + static_cast<float>(i % 7));
        Elem cost = u.addDict("cost");
        cost.addInt("gold", 1500 + i);
        cost.addInt("crystal", 300 + i % 50);
        Elem levels = u.addArray("levels");
        for (int l = 0; l < 4; ++l) {
            Elem lv = levels.addDict(nullptr);
            lv.addInt("hp", 1000 + l * 250);
            lv.addFloat("damage", 12.5f * static_cast<float>(l + 1));
            lv.addInt("train_time", 30 * (l + 1));
        }
        if (i % 64 == 0) {
            uint32_t len = 0;
            char* text = save(root, false, &len);
            free(text);
            if (len >= targetBytes) break;
        }
    }
    return root;
}

struct Documents {
    std::string text;
    std::string binary;
    Documents() {
        Element* root = makeDocument(1u << 20);
        uint32_t len = 0;
        char* t = save(root, false, &len);
        text.assign(t, len);
        free(t);
        char* b = save(root, true, &len);
        binary.assign(b, len);
        free(b);
        delete root;
    }
};

const Documents& docs() {
    static const Documents d;
    return d;
}

void loadBench(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        Element* root = load(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
        if (!root) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(root);
        // Only the load is timed; freeing the tree is not part of it.
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_PugixmlParseText(benchmark::State& state) {
    const std::string& bytes = docs().text;
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result r = doc->load_buffer(bytes.data(), bytes.size() - 1);
        if (!r) state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(doc->first_child());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlParseText)->Unit(benchmark::kMicrosecond);

void BM_LoadText(benchmark::State& state) { loadBench(state, docs().text); }
BENCHMARK(BM_LoadText)->Unit(benchmark::kMicrosecond);

void BM_LoadBinary(benchmark::State& state) { loadBench(state, docs().binary); }
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMicrosecond);

void saveBench(benchmark::State& state, bool binary) {
    Element* root = load(docs().text.data(), static_cast<uint32_t>(docs().text.size()), nullptr);
    uint32_t len = 0;
    for (auto _ : state) {
        char* out = save(root, binary, &len);
        benchmark::DoNotOptimize(out);
        free(out);
    }
    delete root;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}

void BM_SaveText(benchmark::State& state) { saveBench(state, false); }
BENCHMARK(BM_SaveText)->Unit(benchmark::kMicrosecond);

void BM_SaveBinary(benchmark::State& state) { saveBench(state, true); }
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMicrosecond);

}  // namespace

// Adds to each load run its speed against its anchor in CPU time, as a counter ("x" > 1:
// faster), so that other load on the machine moves it less.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    printf("document: text %zu bytes, binary %zu bytes\n", docs().text.size(), docs().binary.size());
    bench::AnchoredReporter reporter({{"BM_LoadText", "BM_PugixmlParseText", "x_pugixml"},
                                      {"BM_LoadBinary", "BM_LoadText", "x_text"}},
                                     true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
