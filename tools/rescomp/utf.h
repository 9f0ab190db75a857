// UTF-8 script text to the UTF-32 text stored in the blob.
#pragma once

#include <optional>
#include <string>

// Null when the bytes are not valid UTF-8 (overlong forms and surrogates included).
std::optional<std::u32string> DecodeUtf8(const std::string& text);
std::u32string AsciiToU32(const std::string& text);
