// What one remake of a private file costs (OpenPrivateFile of a 64 KiB
// file of this user's that others may read: made anew, its bytes copied and
// made durable, renamed over the name), in a folder that holds only the
// file and in one that holds 100,000 other files beside it. Each iteration
// gives the file to others again (chmod 0644) and opens it to append, as a
// program opens its trace. Beside it, the plain open of the same file 0600.
//
// The folders are made in BENCH_DIR (default: the working folder), on the
// file system to measure, and removed at the end.
#include "PrivateFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of its own with the file "trace.log" (64 KiB) and nOthers empty
// files beside it; removed with the object.
class Folder {
public:
    explicit Folder(long nOthers)
    {
        const char* pBase = std::getenv("BENCH_DIR");
        std::string tmpl = std::string(pBase != nullptr && *pBase != '\0' ? pBase : ".") + "/private-file-bench-XXXXXX";
        if (mkdtemp(tmpl.data()) == nullptr) {
            perror("mkdtemp");
            std::exit(1);
        }
        path_ = tmpl;
        for (long i = 0; i < nOthers; ++i) {
            const std::string other = path_ + "/other-" + std::to_string(i) + ".log";
            const int fd = open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) {
                perror(other.c_str());
                std::exit(1);
            }
            close(fd);
        }
        file_ = path_ + "/trace.log";
        const std::string bytes(64 << 10, 'x');
        const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            perror(file_.c_str());
            std::exit(1);
        }
        close(fd);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& file() const { return file_; }

private:
    std::string path_, file_;
};

void Open(benchmark::State& state, mode_t mode)
{
    const Folder folder(state.range(0));
    const char* pPath = folder.file().c_str();
    for (auto _ : state) {
        if (chmod(pPath, mode) != 0) {
            state.SkipWithError("chmod failed");
            break;
        }
        const int fd = OpenPrivateFile(pPath, O_WRONLY | O_CREAT | O_APPEND);
        if (fd < 0) {
            state.SkipWithError("OpenPrivateFile failed");
            break;
        }
        close(fd);
    }
}

void Remake(benchmark::State& state)
{
    Open(state, 0644);
}

void PlainOpen(benchmark::State& state)
{
    Open(state, 0600);
}

BENCHMARK(Remake)->ArgName("others")->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainOpen)->ArgName("others")->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
