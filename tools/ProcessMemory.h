#pragma once
// Runs a program to its end and watches its memory: for the tests and the benchmark that hold a
// tool to a memory bound.

#include <string>
#include <vector>

namespace orvane::tools {

struct WatchedRun {
    int status = -1;             // the exit status; -1 when it did not exit normally
    double peakResidentMiB = -1; // the kernel's peak resident size: mapped files included
    // The largest anonymous resident size seen (/proc/PID/status RssAnon, sampled every
    // millisecond): the memory the program allocated, without the files it maps.
    double peakAnonymousMiB = -1;
};

// Runs `program` with `arguments` (not through a shell) and waits for it.
WatchedRun RunWatchingMemory(const std::string& program, const std::vector<std::string>& arguments);

} // namespace orvane::tools
