// The schedule repository on a large file: 1,000 schedules of 20 segments each (3.3 MB),
// against the floor of reading and writing the same bytes with plain file calls.
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "model/schedule_data.h"
#include "schedule_repo.h"
#include "storage/json/json_reader.h"
#include "storage/json/json_writer.h"
#include "storage/schedules_file.h"
#include "storage/schedules_folder.h"

namespace {

constexpr int scheduleCount = 1000;
constexpr int segmentCount = 20;

std::string title(int index) {
    return "Schedule " + std::to_string(index);
}

Schedule makeSchedule(int index) {
    Schedule schedule;
    schedule.setTitle(title(index));
    for (int i = 0; i < segmentCount; ++i) {
        schedule.append(std::make_shared<Timer>(
            "Segment " + std::to_string(i) + " of " + title(index), i % 30, (i * 7) % 60));
    }
    return schedule;
}

// A folder holding the large file, made once for all benchmarks.
class LargeFile {
public:
    LargeFile() {
        ScheduleData data;
        data.defaultTitle = title(scheduleCount / 2);
        for (int i = 0; i < scheduleCount; ++i) {
            data.schedules.push_back(makeSchedule(i));
        }
        text = writeJsonText(data.toMap());
        restore();
    }

    // Puts the original text back, so that every benchmark starts from the same file.
    void restore() const {
        std::FILE* out = std::fopen(path().c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }

    std::string path() const { return (folder.path() + "/Schedules.json").toStdString(); }

    QTemporaryDir folder;
    std::string text;
};

const LargeFile& largeFile() {
    static const LargeFile file;
    return file;
}

ScheduleRepo makeRepo() {
    const QString folder = largeFile().folder.path();
    return ScheduleRepo([folder] { return Result<QString>(folder); });
}

template <typename T> T await(const Pending<T>& pending, benchmark::State& state) {
    while (!pending.isFinished()) {
        QCoreApplication::processEvents();
    }
    if (!pending.result().ok()) {
        state.SkipWithError(pending.result().error().message.c_str());
        return T{};
    }
    return pending.result().value();
}

std::string readAll(const std::string& path) {
    std::string bytes;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.append(buffer, got);
    }
    std::fclose(in);
    return bytes;
}

// The floor: read the whole file and write the same bytes back, with plain stdio calls.
void rawReadWrite(benchmark::State& state) {
    const std::string path = largeFile().path();
    for (auto _ : state) {
        const std::string bytes = readAll(path);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(largeFile().text.size()));
    state.SetLabel(std::to_string(largeFile().text.size()) + " bytes");
}

// The same, with the data flushed to the disk as an atomic save does before it replaces the file.
void rawReadWriteSynced(benchmark::State& state) {
    const std::string path = largeFile().path();
    for (auto _ : state) {
        const std::string bytes = readAll(path);
        const int out = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        benchmark::DoNotOptimize(::write(out, bytes.data(), bytes.size()));
        ::fdatasync(out);
        ::close(out);
    }
}

// The floor of a durable atomic replace with plain calls: read, write a new file beside the old
// one, flush it to the disk, rename it over the old one and flush the folder.
void rawReplaceDurable(benchmark::State& state) {
    const std::string path = largeFile().path();
    const std::string fresh = path + ".new";
    const std::string folder = largeFile().folder.path().toStdString();
    for (auto _ : state) {
        const std::string bytes = readAll(path);
        const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(out, bytes.data(), bytes.size()));
        ::fdatasync(out);
        ::close(out);
        ::rename(fresh.c_str(), path.c_str());
        const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(directory);
        ::close(directory);
    }
}

// Taking and releasing the lock between processes that every save holds.
void takeLock(benchmark::State& state) {
    const QString folder = largeFile().folder.path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SchedulesLock::tryTake(folder));
    }
}

// Replaces the segments of a stored schedule: take the lock, read, decode, encode, write the new
// file and flush it, check that the file is the one read, rename, flush the folder.
void saveSchedule(benchmark::State& state) {
    ScheduleRepo repo = makeRepo();
    const Schedule live = makeSchedule(scheduleCount - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(repo.saveSchedule(live), state));
    }
    largeFile().restore();
}

void getScheduleNames(benchmark::State& state) {
    ScheduleRepo repo = makeRepo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(repo.getScheduleNames(), state));
    }
}

// Loads by title; the file is rewritten with that title as the default.
void loadSchedule(benchmark::State& state) {
    ScheduleRepo repo = makeRepo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(repo.loadSchedule(title(scheduleCount - 1)), state));
    }
    largeFile().restore();
}

void loadDefaultSchedule(benchmark::State& state) {
    ScheduleRepo repo = makeRepo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(repo.loadDefaultSchedule(), state));
    }
}

// Where the time goes: reading and writing the text in memory, the general way by the map and
// the direct way, the default schedule alone, and nlohmann's own reader and writer for comparison.
void readViaMap(benchmark::State& state) {
    for (auto _ : state) {
        const Result<nlohmann::ordered_json> map = parseJsonText(largeFile().text);
        benchmark::DoNotOptimize(ScheduleData::fromMap(map.value()));
    }
}

void readDirect(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readSchedulesText(largeFile().text));
    }
}

// What start-up reads: every schedule checked, only the default one built.
void readDefaultOnly(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readDefaultScheduleText(largeFile().text));
    }
}

void nlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(largeFile().text));
    }
}

void writeViaMap(benchmark::State& state) {
    const ScheduleData data = readSchedulesText(largeFile().text).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeJsonText(data.toMap()));
    }
}

void writeDirect(benchmark::State& state) {
    const ScheduleData data = readSchedulesText(largeFile().text).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeSchedulesText(data));
    }
}

void nlohmannDump(benchmark::State& state) {
    const nlohmann::ordered_json map = parseJsonText(largeFile().text).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.dump(4));
    }
}

// Inputs that grow: reading must take time in proportion to the size of the text, whatever its
// shape. One object with many distinct keys (80,000 keys make 1.2 MB), read the general way.
void readManyKeys(benchmark::State& state) {
    std::string text = R"({"schedules": [])";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        text += ", \"key " + std::to_string(i) + "\": 0";
    }
    text += "}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(readSchedulesText(text));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

// A valid file of the given size in MB: one schedule of ever more segments.
void readLargeValidFile(benchmark::State& state) {
    const auto wanted = static_cast<std::size_t>(state.range(0)) * 1'000'000;
    ScheduleData data;
    data.defaultTitle = "Long";
    Schedule& schedule = data.schedules.emplace_back();
    schedule.setTitle("Long");
    // About 150 bytes a segment in the layout of the file.
    for (std::size_t i = 0; i < wanted / 150; ++i) {
        schedule.append(std::make_shared<Timer>("Segment " + std::to_string(i),
                                                static_cast<std::int64_t>(i % 60), 30));
    }
    const std::string text = writeSchedulesText(data);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readSchedulesText(text));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

} // namespace

BENCHMARK(readManyKeys)->Arg(10'000)->Arg(80'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readLargeValidFile)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawReadWriteSynced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rawReplaceDurable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(takeLock)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(saveSchedule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(getScheduleNames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadSchedule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadDefaultSchedule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readViaMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readDefaultOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(nlohmannParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeViaMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(nlohmannDump)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
