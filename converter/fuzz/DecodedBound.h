#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fuzz {

// libtiff's count of the bytes a TIFF's pages decode to (strips or tiles as stored, tiles with their
// padding), held against the converter's bound on decoded bytes per file: its allowance plus
// kDecodedBytesPerStoredByte per distinct byte the strips and tiles store. Says why a file the
// converter took decodes beyond it; nothing when within it, or when libtiff cannot count it.
std::optional<std::string> decodedBeyondBound(const std::vector<uint8_t>& file);

} // namespace fuzz
