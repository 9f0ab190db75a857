// Lays compiled resources out as the resource blob (platform/core/resource_format.h).
#pragma once

#include "tools/rescomp/script_compiler.h"

#include <cstdint>
#include <vector>

// `resources` must be sorted by (type, name) and free of duplicates, as the compiler leaves them.
std::vector<std::uint8_t> BuildResourceBlob(const std::vector<CompiledResource>& resources);
