// Parsing throughput of the model and motion readers over real files held in memory.
#include "mmd/MQOObject.h"
#include "mmd/PMXData.h"
#include "mmd/VMDData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file into memory from the test data folder, which is $ORRIMO_TESTDATA when set
// and not empty and ORRIMO_TESTDATA_DEFAULT otherwise. A file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> ReadTestFile(const std::string& relative)
{
    const char* folder = std::getenv("ORRIMO_TESTDATA");
    std::string path =
        std::string(folder != nullptr && *folder != '\0' ? folder : ORRIMO_TESTDATA_DEFAULT) + "/" +
        relative;
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)),
                                std::istreambuf_iterator<char>());
}

template <typename TReader>
void ParseFromMemory(benchmark::State& state, const char* relative)
{
    // The file is read once, outside the timed loop, so disk reads are never measured.
    const std::vector<uint8_t> bytes = ReadTestFile(relative);
    TReader reader;
    // A trial parse runs before timing, so a missing or rejected file skips the benchmark instead
    // of timing the failure path.
    if (bytes.empty() || !reader.LoadFromMemory(bytes.data(), bytes.size())) {
        state.SkipWithError("test file missing or not readable");
        return;
    }
    // Each iteration parses the same buffer again into the same reader.
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.LoadFromMemory(bytes.data(), bytes.size()));
    }
    // Throughput is iterations times file size. For example, 200 iterations of a 3 MB file report
    // 600 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ParsePMX_GeneLight(benchmark::State& state)
{
    ParseFromMemory<mmd::CPMXData>(state, "gene/Gene_light.pmx");
}
BENCHMARK(BM_ParsePMX_GeneLight)->Unit(benchmark::kMillisecond);

void BM_ParseVMD_Wavefile(benchmark::State& state)
{
    ParseFromMemory<mmd::CVMDData>(state, "three-mmd-examples/vmd/wavefile_v2.vmd");
}
BENCHMARK(BM_ParseVMD_Wavefile)->Unit(benchmark::kMillisecond);

void BM_ParseMQO_Ninja(benchmark::State& state)
{
    ParseFromMemory<mmd::CMQOObject>(state, "glmetaseq/ninja.mqo");
}
BENCHMARK(BM_ParseMQO_Ninja)->Unit(benchmark::kMillisecond);

}  // namespace
