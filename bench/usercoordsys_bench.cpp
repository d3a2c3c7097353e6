// Exporting and importing 1,000 user-defined coordinate systems through the
// ".csmap" file the program exports, imports and keeps as its backup:
// export lists the user systems, reads their definitions and writes the
// file; import reads the file, checks every record and stores the systems
// in the dictionaries. Target: at least half the rate of a plain C loop
// over the same content: the numbers of every record written with
// snprintf and read back with strtod, its texts copied. An import stores
// the systems in the system dictionary, which is one file, so the import's
// floor also writes that file's bytes once. The import stores each
// system's datum and ellipsoid as well and saves every changed dictionary
// safely (a synced temporary renamed over the file): the synced floor
// writes the three files' bytes that way. Each import goes into
// dictionaries that do not hold the systems yet (they are removed, untimed,
// after each one), since storing a definition unchanged writes nothing.
// Plain fwrite and fread of the file's bytes show the disk's floor.
//
// Run: build/bench/vl_bench_usercoordsys. Works in "vl_bench_usercoordsys"
// under $TMPDIR, removed at the end.
#include "BenchMain.h"
#include "DevicePath.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "GeocsCollection.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const int kUserSystems = 1000;

std::string UserFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/vl_bench_usercoordsys";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The dictionaries of the build, one user system made as the details dialog
// makes it, and a file of 1,000 copies of its record under keys of the
// same length.
struct UserSetup {
    std::string file;
    std::size_t bytes = 0;
    UserSetup()
    {
        std::filesystem::remove_all(UserFolder());
        std::filesystem::create_directories(UserFolder() + "/mapping");
        vl::path::SetDeviceRoot(UserFolder());
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name,
                                       UserFolder() + "/mapping/" + name);
        CGeoCoordSys system;
        if (!system.CreateUserDefined(L"B0000:", L"Bench site grid"))
            return;
        geoframe::SetText(system.SystemRecord(), geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
        if (!system.WriteDefinitions())
            return;
        CStringArray keys;
        keys.Add(L"B0000:");
        CGeocsCollection one;
        one.AddSystemsFromList(keys, nullptr);
        if (one.WriteFile(L"\\one.csmap") != 1)
            return;
        CGeoCoordSys::ClearUserDictionary();
        const std::string single = ReadAll(UserFolder() + "/one.csmap");
        const std::string header = single.substr(0, 5);
        const std::string record = single.substr(5);
        std::string all = header;
        for (int i = 0; i < kUserSystems; ++i) {
            char key[8];
            std::snprintf(key, sizeof key, "B%04d:", i);
            std::string copy = record;
            for (std::size_t at = copy.find("B0000:"); at != std::string::npos; at = copy.find("B0000:", at + 6))
                copy.replace(at, 6, key);
            all += copy;
        }
        file = UserFolder() + "/all.csmap";
        std::ofstream(file, std::ios::binary) << all;
        bytes = all.size();
    }
    ~UserSetup() { std::filesystem::remove_all(UserFolder()); }
};

UserSetup& UserReady();

// The content of one record for the plain loops: its numbers (every 8-byte
// number field of the system, datum and ellipsoid parts) and its texts.
struct RecordContent {
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

RecordContent ContentOf(const std::string& record)
{
    using namespace geoframe;
    const auto* system = reinterpret_cast<const unsigned char*>(record.data());
    const auto* datum = system + sizeof(cs_Csdef_);
    RecordContent content;
    auto numbers = [&](const unsigned char* part, int from, int to) {
        for (int at = from; at < to; at += 8)
            content.numbers.push_back(GetDouble(part, at));
    };
    auto text = [&](const unsigned char* part, int offset, int size) {
        char buffer[80];
        content.texts.emplace_back(GetText(part, offset, size, buffer));
    };
    numbers(system, CS_MAP_SCALE, CS_SCALE2 + 8);
    numbers(system, CS_RANGE_MIN, CS_XY_MAX + 16);
    numbers(datum, DT_DELTA_X, DT_SCALE + 8);
    numbers(datum, DT_POINT_X, DT_POINT_Z + 8);
    for (int key : {CS_KEY, CS_DATUM_KEY, CS_ELLIPSOID_KEY, CS_PROJECTION_KEY})
        text(system, key, KEY_SIZE);
    text(system, CS_GROUP, GROUP_SIZE);
    text(system, CS_UNIT, UNIT_SIZE);
    text(system, CS_DESCRIPTION, DESCRIPTION_SIZE);
    text(system, CS_SOURCE, SOURCE_SIZE);
    text(datum, DT_DESCRIPTION, DESCRIPTION_SIZE);
    return content;
}

// One line of numbers and one line of texts per record, as a plain text
// format would hold them.
std::string PlainText(const RecordContent& content, int records)
{
    std::string all;
    char number[32];
    for (int i = 0; i < records; ++i) {
        for (double value : content.numbers) {
            std::snprintf(number, sizeof number, "%.17g ", value);
            all += number;
        }
        all += '\n';
        for (const std::string& text : content.texts) {
            all += text;
            all += ',';
        }
        all += '\n';
    }
    return all;
}

struct PlainSetup {
    RecordContent content;
    std::string text;
    std::string textFile;
    std::size_t dictionaryBytes = 0;
    // The datum and ellipsoid dictionaries' bytes once the systems are in.
    std::size_t datumBytes = 0, ellipsoidBytes = 0;
    PlainSetup()
    {
        const UserSetup& user = UserReady();
        const std::string all = ReadAll(user.file);
        const std::size_t recordSize = (all.size() - 5) / kUserSystems;
        content = ContentOf(all.substr(5, recordSize));
        text = PlainText(content, kUserSystems);
        textFile = UserFolder() + "/plain.txt";
        std::ofstream(textFile, std::ios::binary) << text;
        dictionaryBytes = std::filesystem::file_size(std::string(VL_BENCH_MAPPING) + "/Map3_Systems") +
                          std::size_t(kUserSystems) * sizeof(cs_Csdef_);
        datumBytes = std::filesystem::file_size(std::string(VL_BENCH_MAPPING) + "/Map3_Datums") +
                     std::size_t(kUserSystems) * sizeof(cs_Dtdef_);
        ellipsoidBytes = std::filesystem::file_size(std::string(VL_BENCH_MAPPING) + "/Map3_Ellipsoids") +
                         std::size_t(kUserSystems) * sizeof(cs_Eldef_);
    }
};

PlainSetup& PlainReady()
{
    static PlainSetup setup;
    return setup;
}

UserSetup& UserReady()
{
    static UserSetup setup;
    return setup;
}

void BM_ImportUserSystems(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    int imported = 0;
    for (auto _ : state) {
        imported = CGeocsCollection().ImportFile(L"\\all.csmap", 1);
        state.PauseTiming();
        {
            geoframe::DeferredSaves saves;
            CGeoCoordSys::ClearUserDictionary();
        }
        state.ResumeTiming();
    }
    if (imported != kUserSystems)
        state.SkipWithError("the file did not import whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup.bytes));
}
BENCHMARK(BM_ImportUserSystems)->Unit(benchmark::kMillisecond);

void BM_ExportUserSystems(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    if (CGeocsCollection().ImportFile(L"\\all.csmap", 1) != kUserSystems) {
        state.SkipWithError("the file did not import whole");
        return;
    }
    int written = 0;
    for (auto _ : state) {
        CStringArray keys;
        CGeocsCollection collection;
        collection.ListUserSystems(keys);
        collection.AddSystemsFromList(keys, nullptr);
        written = collection.WriteFile(L"\\export.csmap");
    }
    if (written != kUserSystems)
        state.SkipWithError("not every system was exported");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup.bytes));
}
BENCHMARK(BM_ExportUserSystems)->Unit(benchmark::kMillisecond);

void BM_PlainFwrite(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    const std::string bytes = ReadAll(setup.file);
    const std::string path = UserFolder() + "/plain.csmap";
    for (auto _ : state) {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);

void BM_PlainFread(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    std::string buffer(setup.bytes, '\0');
    for (auto _ : state) {
        FILE* in = std::fopen(setup.file.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup.bytes));
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);

// The text read, every number converted with strtod, every text copied;
// the count of numbers.
std::size_t ParsePlain(const PlainSetup& plain)
{
    FILE* in = std::fopen(plain.textFile.c_str(), "rb");
    std::string text(plain.text.size(), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    std::size_t numbers = 0;
    std::vector<std::string> texts;
    double sum = 0;
    for (const char* at = text.c_str(); *at;) {
        char* end = nullptr;
        for (;;) {
            const double value = std::strtod(at, &end);
            if (end == at)
                break;
            sum += value;
            ++numbers;
            at = end;
        }
        at = std::strchr(at, '\n') + 1;
        const char* line = std::strchr(at, '\n');
        for (const char* field = at; field < line;) {
            const char* comma = static_cast<const char*>(std::memchr(field, ',', line - field));
            texts.emplace_back(field, comma);
            field = comma + 1;
        }
        at = line + 1;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(texts.data());
    return numbers;
}

// The import's floor: the text parsed and the system dictionary's bytes
// written once.
void BM_PlainStrtodImport(benchmark::State& state)
{
    PlainSetup& plain = PlainReady();
    const std::string dictionary(plain.dictionaryBytes, '\0');
    const std::string path = UserFolder() + "/plain-dictionary";
    std::size_t numbers = 0;
    for (auto _ : state) {
        numbers = ParsePlain(plain);
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(dictionary.data(), 1, dictionary.size(), out);
        std::fclose(out);
    }
    if (numbers != plain.content.numbers.size() * kUserSystems)
        state.SkipWithError("the plain loop lost numbers");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * UserReady().bytes));
}
BENCHMARK(BM_PlainStrtodImport)->Unit(benchmark::kMillisecond);

// Writes the bytes as the dictionaries are saved: into a temporary beside
// the file, synced, then renamed over the file.
void WriteSynced(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
    std::rename(temporary.c_str(), path.c_str());
}

// The safe import's floor: the text parsed and the bytes of the three
// dictionaries the import changes written as they are saved.
void BM_PlainStrtodImportSynced(benchmark::State& state)
{
    PlainSetup& plain = PlainReady();
    const std::string files[3] = {std::string(plain.dictionaryBytes, '\0'), std::string(plain.datumBytes, '\0'),
                                  std::string(plain.ellipsoidBytes, '\0')};
    std::size_t numbers = 0;
    for (auto _ : state) {
        numbers = ParsePlain(plain);
        for (int i = 0; i < 3; ++i)
            WriteSynced(UserFolder() + "/plain-dictionary" + std::to_string(i), files[i]);
    }
    if (numbers != plain.content.numbers.size() * kUserSystems)
        state.SkipWithError("the plain loop lost numbers");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * UserReady().bytes));
}
BENCHMARK(BM_PlainStrtodImportSynced)->Unit(benchmark::kMillisecond);

// The export's floor: every number written with snprintf, every text
// copied, the file written.
void BM_PlainSnprintfExport(benchmark::State& state)
{
    PlainSetup& plain = PlainReady();
    const std::string path = UserFolder() + "/plain-export.txt";
    for (auto _ : state) {
        const std::string text = PlainText(plain.content, kUserSystems);
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * UserReady().bytes));
}
BENCHMARK(BM_PlainSnprintfExport)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
