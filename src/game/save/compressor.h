// GZip (RFC 1952) of whole byte buffers, the middle layer of a save file.
// Stateless; used by DataBank on every save and load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class Compressor {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // One GZip member (deflate, CRC-32 and length trailer) holding the bytes.
  static Bytes Compress(const Bytes& rawData);
  // The bytes a GZip stream holds; consecutive members are joined, as any
  // GZip reader does. Throws SaveDataError (Corrupt) for an empty, truncated
  // or damaged stream, or when the content would exceed `maxSize` bytes
  // (callers that know their data is small pass a bound, so a hostile file
  // cannot inflate into all of memory).
  static Bytes Decompress(const Bytes& compressedData,
                          std::size_t maxSize = std::numeric_limits<std::size_t>::max());
};
