// Symbolic names the resource script may use for numbers: window, dialog and control styles,
// virtual keys. Values are the public Windows values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::optional<std::uint32_t> LookupConstant(const std::string& name);
