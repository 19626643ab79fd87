// The saved device list: writing and reading a list of 1,000 headbands, as bytes in memory (the file write
// itself is the operating system's). Goal: under 2 ms each way. The "App" cases include the mapping to and from
// the application's records.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "connection/ConnectedKelvaraDevices.h"
#include "runtime/nrbf/DeviceListCodec.h"

namespace {

constexpr int kDevices = 1000;

// Records are added in index order, so entry i of savedDevices refers to record i.
runtime::nrbf::DeviceListDocument MakeDocument() {
    runtime::nrbf::DeviceListDocument doc{};
    for (int i = 0; i < kDevices; ++i) {
        runtime::nrbf::DeviceRecord r{};
        const std::string n = std::to_string(i);
        r.address = "C4:7F:51:" + std::string(2 - std::min<std::size_t>(2, n.size() % 3), '0') + n;
        r.kvType = "";
        r.id = "TALVIK_KV2:" + n + "_TALVIK";
        r.shortenedId = "KV2:" + n;
        // Indices 0, 3, 6 and so on are forgotten devices, 334 of the 1000, so both values of the
        // flag occur in the data.
        r.remembered = i % 3 != 0;
        r.dateSaved = "03 | 14 | 2025";
        r.timeSaved = "09 : 26 : 53";
        doc.records.push_back(std::move(r));
        doc.savedDevices.push_back(static_cast<std::uint32_t>(i));
    }
    // A list that doubles from 4 has a capacity of 1024 once it holds 1000 items, and one
    // modification per add makes the version 1000.
    doc.capacity = 1024;
    doc.version = kDevices;
    // The recent device is also the last item, so one record is referred to twice.
    doc.recentlyConnectedDevice = kDevices - 1;
    return doc;
}

void BM_EncodeDeviceList(benchmark::State& state) {
    // Built outside the loop, so only the encoding is timed, including allocating its result.
    const auto doc = MakeDocument();
    for (auto _ : state) {
        auto bytes = runtime::nrbf::DeviceListCodec::Encode(doc);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodeDeviceList)->Unit(benchmark::kMicrosecond);

void BM_DecodeDeviceList(benchmark::State& state) {
    const auto bytes = runtime::nrbf::DeviceListCodec::Encode(MakeDocument());
    // The encoded size is reported beside the time, so a change in speed can be told from a change
    // in the amount of data.
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        auto doc = runtime::nrbf::DeviceListCodec::Decode(bytes);
        benchmark::DoNotOptimize(doc.has_value());
    }
}
BENCHMARK(BM_DecodeDeviceList)->Unit(benchmark::kMicrosecond);

void BM_AppWriteDeviceList(benchmark::State& state) {
    const auto list = ConnectedKelvaraDevices::FromDocument(MakeDocument());
    for (auto _ : state) {
        auto bytes = runtime::nrbf::DeviceListCodec::Encode(list.ToDocument());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_AppWriteDeviceList)->Unit(benchmark::kMicrosecond);

void BM_AppReadDeviceList(benchmark::State& state) {
    const auto bytes = runtime::nrbf::DeviceListCodec::Encode(MakeDocument());
    for (auto _ : state) {
        auto doc = runtime::nrbf::DeviceListCodec::Decode(bytes);
        // FromDocument allocates a new object for each of the 1000 records, so that cost is in
        // this figure but not in BM_DecodeDeviceList.
        auto list = ConnectedKelvaraDevices::FromDocument(*doc);
        benchmark::DoNotOptimize(list.savedDevices.size());
    }
}
BENCHMARK(BM_AppReadDeviceList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
