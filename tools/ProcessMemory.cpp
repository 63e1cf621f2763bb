/*
 * Runs a program directly through fork and execv, then polls it without blocking about once a
 * millisecond until it ends, reading its anonymous resident size from /proc each time and keeping
 * the largest value. When the child is reaped, wait4 also returns its resource usage, whose
 * ru_maxrss gives the kernel's peak resident size. Both peaks are converted from KiB to MiB and
 * returned with the exit status.
 */
#include "tools/ProcessMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::tools {

namespace {
// RssAnon of process `pid` in KiB; -1 when it cannot be read (the process has gone).
long AnonymousKiB(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* status = std::fopen(path, "r");
    if (!status)
        return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            // strtol skips the spaces after the colon and stops at the unit, so "RssAnon:    2048
            // kB" gives 2048.
            kib = std::strtol(line + 8, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kib;
}
} // namespace

WatchedRun RunWatchingMemory(const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    WatchedRun run;
    const pid_t child = fork();
    if (child < 0)
        return run;
    if (child == 0) {
        execv(program.c_str(), argv.data());
        // Only reached when execv fails; _exit ends the child without running the parent's exit
        // handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    long peakAnonKiB = 0;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        // A failed wait returns the defaults, all -1.
        if (done < 0)
            return run;
        // A failed read gives -1, which max ignores, so the earlier peak stands.
        peakAnonKiB = std::max(peakAnonKiB, AnonymousKiB(child));
        usleep(1000);
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.peakResidentMiB = double(usage.ru_maxrss) / 1024.0;
    run.peakAnonymousMiB = double(peakAnonKiB) / 1024.0;
    return run;
}

} // namespace orvane::tools
