// What every fuzz target shares: a failed invariant stops the run with a message (libFuzzer
// then saves the input), and a private scratch folder for targets that write files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// A folder of its own for this process, below $TMPDIR (or /tmp), removed when the process ends.
const std::string& FuzzScratchFolder();
