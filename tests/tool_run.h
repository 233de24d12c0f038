#pragma once
// Running plod_replay (or another program) as a child process, without a shell: the arguments go as they are, so that
// a path with a space or a quote in it reaches the tool whole.
//
//     ToolRun run;
//     run.args = {"--png", dir};
//     run.in = script;
//     run.out = dir + "/out";
//     const ToolEnd end = runTool(run);  // end.status 0, or end.signal
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace plod::test {

struct ToolRun {
    std::string program = PLOD_REPLAY;
    std::vector<std::string> args;
    // Standard input read from `in`, output and errors written to fresh files `out` and `err`;
    // an empty name leaves that stream closed.
    std::string in = "/dev/null", out = "/dev/null", err = "/dev/null";
    rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes
    rlim_t memoryLimit = RLIM_INFINITY;    // bytes of address space
    // Run as the user nobody where the test runs as root, whom permissions would not stop.
    bool asNobody = false;
    // Signals the tool starts with ignored, as under nohup; all others start at their default.
    std::vector<int> ignoredSignals;
};

struct ToolEnd {
    int status = -1;  // the exit status, or -1 if it did not exit
    int signal = 0;   // the signal that ended it, or 0
};

// Starts `run`; with `outPipe`, standard output goes to a pipe whose reading end it receives.
// Returns the child's process id, or -1.
inline pid_t startTool(const ToolRun& run, int* outPipe = nullptr) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (outPipe && ::pipe(pipeEnds) != 0) return -1;
    const pid_t child = ::fork();
    if (child != 0) {
        if (outPipe) {
            ::close(pipeEnds[1]);
            *outPipe = child == -1 ? (::close(pipeEnds[0]), -1) : pipeEnds[0];
        }
        return child;
    }
    // The child: only system calls from here to the exec.
    auto place = [](int fd, const std::string& name, int flags) {
        if (name.empty()) {
            ::close(fd);
            return;
        }
        const int opened = ::open(name.c_str(), flags, 0666);
        if (opened == -1) ::_exit(126);
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    };
    place(0, run.in, O_RDONLY);
    if (outPipe) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[1]);
    } else {
        place(1, run.out, O_WRONLY | O_CREAT | O_TRUNC);
    }
    place(2, run.err, O_WRONLY | O_CREAT | O_TRUNC);
    // The test's own dispositions and mask are not the tool's.
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    for (int signal : run.ignoredSignals) ::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // No core file from a tool ended by a signal on purpose.
    const rlimit fileSize{run.fileSizeLimit, run.fileSizeLimit};
    const rlimit memory{run.memoryLimit, run.memoryLimit};
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || ::setrlimit(RLIMIT_AS, &memory) != 0 ||
        ::setrlimit(RLIMIT_CORE, &noCore) != 0)
        ::_exit(126);
    if (run.asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(126);
    ::execv(run.program.c_str(), argv.data());
    ::_exit(127);
}

// Waits for `child` to end; one still running after `limit` is killed (and reported so).
inline ToolEnd waitTool(pid_t child, std::chrono::seconds limit = std::chrono::seconds(120)) {
    ToolEnd end;
    if (child == -1) return end;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done == -1) return end;
        if (std::chrono::steady_clock::now() > deadline) ::kill(child, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

inline ToolEnd runTool(const ToolRun& run) { return waitTool(startTool(run)); }

}  // namespace plod::test
