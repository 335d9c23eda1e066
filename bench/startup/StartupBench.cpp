// Process start to the first frame of the home page, headless and off-line with the shipped
// data, against the same binary answering --version (which reads nothing), and the memory the
// app holds by then. Target: the first frame within 150 ms, under 80 MiB resident.
//
// The data root has been started in once, as on every launch but the first. The resident size
// is the child's peak (it exits right after the frame), so it is an upper bound on what it holds
// after the frame.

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

Run start(const std::vector<std::string>& flags) {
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

    Run run;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), environ);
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

std::vector<std::string> firstFrameFlags() {
    return {"--headless",
            "--offline",
            "--home",
            (workFolder() / "home").string(),
            "--exit-after-first-frame"};
}

void BM_FirstFrame(benchmark::State& state) {
    // The first launch copies the shipped files and shows the guide; later ones are measured.
    const Run warm = start({"--headless",
                            "--offline",
                            "--home",
                            (workFolder() / "home").string(),
                            "--snapshot",
                            (workFolder() / "first.png").string()});
    if (warm.status != 0) {
        state.SkipWithError("the app did not start; build the cardguide target");
        return;
    }
    double firstFrame = 0;
    double version = 0;
    long resident = 0;
    for (auto _ : state) {
        const Run run = start(firstFrameFlags());
        if (run.status != 0) {
            state.SkipWithError("the app failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        firstFrame += run.seconds;
        resident = std::max(resident, run.maxResidentKiB);
        // Interleaved, so both see the same machine load.
        version += start({"--version"}).seconds;
    }
    const double n = double(state.iterations());
    state.counters["version_ms"] = version / n * 1000;
    state.counters["vs_version"] = version > 0 ? firstFrame / version : 0;
    state.counters["resident_MiB"] = double(resident) / 1024;
}
BENCHMARK(BM_FirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
