// A benchmark's own program run afresh as a child (a first design in a fresh process): its
// whole run timed from outside (wall; user and system CPU from the kernel) and the design's
// figures it writes on its standard error as "design W ms, design CPU C ms" (and, where it
// tells them, "rss R MB, peak P MB", "warm W ms, warm CPU C ms" for the same design done again,
// "start-up W ms, start-up CPU C ms, rss R MB" for the program's start before it).
#pragma once

#include <chrono>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct ChildRun {
    double wall = 0, cpu = 0;              // the whole process: s, s of user and system time
    double designWall = 0, designCpu = 0;  // the design, as the child reports it: s
    double rssMb = 0, peakMb = 0;          // resident memory after the design and at most, if told
    double warmWall = 0, warmCpu = 0;      // the same design again, warm: s, if told
    double startWall = 0, startCpu = 0;    // the program's start-up before the design: s, if told
    double startedRssMb = 0;               // resident memory once started, if told
};

// The figures a child wrote on its standard error ('err'); throws when the design's are missing.
inline ChildRun ChildReport(const std::string& err, const std::string& program)
{
    ChildRun run;
    std::smatch m;
    if (!std::regex_search(err, m, std::regex(R"(design ([0-9.]+) ms, design CPU ([0-9.]+) ms)")))
        throw std::runtime_error(program + " failed: " + err);
    run.designWall = std::stod(m[1]) * 1e-3;
    run.designCpu = std::stod(m[2]) * 1e-3;
    if (std::regex_search(err, m, std::regex(R"(rss ([0-9.]+) MB, peak ([0-9.]+) MB)"))) {
        run.rssMb = std::stod(m[1]);
        run.peakMb = std::stod(m[2]);
    }
    if (std::regex_search(err, m, std::regex(R"(warm ([0-9.]+) ms, warm CPU ([0-9.]+) ms)"))) {
        run.warmWall = std::stod(m[1]) * 1e-3;
        run.warmCpu = std::stod(m[2]) * 1e-3;
    }
    if (std::regex_search(err, m, std::regex(R"(start-up ([0-9.]+) ms, start-up CPU ([0-9.]+) ms, rss ([0-9.]+) MB)"))) {
        run.startWall = std::stod(m[1]) * 1e-3;
        run.startCpu = std::stod(m[2]) * 1e-3;
        run.startedRssMb = std::stod(m[3]);
    }
    return run;
}

// Runs a program with 'words' (its standard output to /dev/null), waits for it and reads the
// design's figures it writes on its standard error as "design W ms, design CPU C ms".
inline ChildRun RunChild(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start " + words[0]);
    }
    std::string err;
    char buffer[512];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(words[0] + " failed: " + err);
    ChildRun run = ChildReport(err, words[0]);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return run;
}

