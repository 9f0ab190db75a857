// Whether the web engine's sandbox works on this machine, asked once per boot. Finding out means
// starting bubblewrap (about a tenth of a second, on the way to the first page of every process);
// a machine where it worked keeps working until it restarts, so a success is remembered for the
// rest of the boot in a file of the user's runtime folder. A failure is never remembered: a sandbox
// that becomes possible is used at the next start.
#pragma once

#include <functional>
#include <string>

// markerPath: the file that remembers a success; bootId: this boot's identity; probe: the real test.
bool SandboxWorksThisBoot(const std::string& markerPath, const std::string& bootId,
                          const std::function<bool()>& probe);

// This boot's identity as the kernel tells it, empty when it does not.
std::string CurrentBootId();
