// Process start to the first frame that can show the data the start-up loads read, headless
// and off-line with the shipped data, against the same binary answering --version (which reads
// nothing), and the memory the app holds by then. The app draws that frame once every start-up
// load (the event list, the player's cards, the card database's check, the settings updates) has
// finished and its hand-over to main has run. Aims: a later start within 2x a --version start,
// a first start within 3x, both under 80 MiB resident.
//
// A later start runs in a data root that has been started in once, as on every launch but the
// first. A first start gets an empty data root and an empty config folder each time (so it also
// copies the shipped files, makes the device identity and shows the guide). The resident size is
// the child's peak (it exits right after the frame), so it is an upper bound on what it holds
// after the frame. Starts alternate with --version starts so both see the same machine load; the
// counters give the min and the median of the single starts.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    long maxResidentKiB = 0;
    int status = -1;
};

std::filesystem::path appPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("bin") : self.parent_path()) / "cardguide";
}

// A temporary data root and config folder, removed when the program ends.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cardguide-startup-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_path = pattern;
        // The device identity lives outside the data root; keep it out of the user's own.
        setenv("XDG_CONFIG_HOME", (m_path / "config").c_str(), 1);
    }
    ~WorkFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path& workFolder() {
    static const WorkFolder s_folder;
    return s_folder.path();
}

// `configHome` replaces XDG_CONFIG_HOME for this child when given.
Run start(const std::vector<std::string>& flags, const std::string& configHome = {}) {
    const std::string app = appPath().string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(app.c_str()));
    for (const auto& flag : flags) {
        argv.push_back(const_cast<char*>(flag.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The app's log lines would drown the report.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (configHome.empty() || !variable.starts_with("XDG_CONFIG_HOME=")) {
            environment.emplace_back(variable);
        }
    }
    if (!configHome.empty()) {
        environment.push_back("XDG_CONFIG_HOME=" + configHome);
    }
    std::vector<char*> envp;
    for (auto& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    Run run;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.maxResidentKiB = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> firstFrameFlags(const std::filesystem::path& home) {
    return {"--headless", "--offline", "--home", home.string(), "--exit-after-first-frame"};
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Times starts made by `startApp` (given the iteration's number), each followed by a --version
// start, and reports both and their ratios.
template <typename StartApp>
void measureStarts(benchmark::State& state, StartApp startApp) {
    std::vector<double> starts;
    std::vector<double> versions;
    long resident = 0;
    int index = 0;
    for (auto _ : state) {
        const Run run = startApp(index++);
        if (run.status != 0) {
            state.SkipWithError("the app failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        starts.push_back(run.seconds);
        resident = std::max(resident, run.maxResidentKiB);
        versions.push_back(start({"--version"}).seconds);
    }
    const double startMedian = median(starts);
    const double versionMedian = median(versions);
    state.counters["min_ms"] = minimum(starts) * 1000;
    state.counters["median_ms"] = startMedian * 1000;
    state.counters["version_min_ms"] = minimum(versions) * 1000;
    state.counters["version_median_ms"] = versionMedian * 1000;
    state.counters["vs_version_min"] =
        minimum(versions) > 0 ? minimum(starts) / minimum(versions) : 0;
    state.counters["vs_version_median"] = versionMedian > 0 ? startMedian / versionMedian : 0;
    state.counters["resident_MiB"] = double(resident) / 1024;
}

void BM_LaterStart(benchmark::State& state) {
    // The first launch copies the shipped files and shows the guide; later ones are measured.
    const std::filesystem::path home = workFolder() / "home";
    const Run warm = start({"--headless",
                            "--offline",
                            "--home",
                            home.string(),
                            "--snapshot",
                            (workFolder() / "first.png").string()});
    if (warm.status != 0) {
        state.SkipWithError("the app did not start; build the cardguide target");
        return;
    }
    measureStarts(state, [&home](int) { return start(firstFrameFlags(home)); });
}
BENCHMARK(BM_LaterStart)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstStart(benchmark::State& state) {
    measureStarts(state, [](int index) {
        const std::filesystem::path folder = workFolder() / ("first-" + std::to_string(index));
        const Run run = start(firstFrameFlags(folder / "home"), (folder / "config").string());
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        return run;
    });
}
BENCHMARK(BM_FirstStart)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
