/*
 * Packs a byte buffer into a GZip stream and unpacks it again with zlib. Compress sizes its output
 * up front and finishes in one call, while Decompress cannot know the final size and grows the
 * result chunk by chunk under a limit. Failures surface as SaveDataError, with Corrupt for bad
 * input and Io for trouble on zlib's side or oversized input to Compress.
 */
#include "game/save/compressor.h"

#include <zlib.h>

#include <climits>
#include <string>

#include "game/save/save_error.h"

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 32 KiB window, GZip wrapper
constexpr int kMemLevel = 8;

[[noreturn]] void Fail(const std::string& what) { throw SaveDataError(SaveDataError::Kind::Corrupt, what); }

}  // namespace

Compressor::Bytes Compressor::Compress(const Bytes& rawData) {
  // zlib counts available input in an unsigned int, so a longer buffer would be cut short by the
  // cast below.
  if (rawData.size() > UINT_MAX) throw SaveDataError(SaveDataError::Kind::Io, "Compressor: input too large");
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw SaveDataError(SaveDataError::Kind::Io, "Compressor: cannot start deflate");
  Bytes out(deflateBound(&zs, static_cast<uLong>(rawData.size())));
  // zlib's input pointer is not const by default, but deflate only reads through it.
  zs.next_in = const_cast<Bytef*>(rawData.data());
  zs.avail_in = static_cast<uInt>(rawData.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  // deflateBound covers the whole stream, header and trailer included, so
  // one call finishes it.
  const int rc = deflate(&zs, Z_FINISH);
  const uLong written = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw SaveDataError(SaveDataError::Kind::Io, "Compressor: deflate did not finish");
  out.resize(written);
  return out;
}

Compressor::Bytes Compressor::Decompress(const Bytes& compressedData, std::size_t maxSize) {
  if (compressedData.empty()) Fail("Compressor: no GZip data");
  if (compressedData.size() > UINT_MAX) Fail("Compressor: input too large");
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) throw SaveDataError(SaveDataError::Kind::Io, "Compressor: cannot start inflate");
  zs.next_in = const_cast<Bytef*>(compressedData.data());
  zs.avail_in = static_cast<uInt>(compressedData.size());

  Bytes out;
  std::uint8_t chunk[16384];
  std::string error;
  // Errors leave the loop through `error` instead of throwing at once, so that inflateEnd runs
  // before Fail.
  for (;;) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = sizeof chunk - zs.avail_out;
    // `out` never grows past maxSize, so the subtraction cannot wrap. With maxSize 20000, a first
    // full chunk of 16384 leaves room for 3616 bytes, and a second chunk producing more is refused
    // before it is stored.
    if (produced > maxSize - out.size()) {
      error = "Compressor: content larger than allowed";
      break;
    }
    out.insert(out.end(), chunk, chunk + produced);
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      // Another member follows.
      if (inflateReset(&zs) != Z_OK) {
        error = "Compressor: cannot restart inflate";
        break;
      }
      continue;
    }
    if (rc == Z_OK) continue;
    // Input that runs out early first gives Z_OK; the next round can make no progress and gets
    // Z_BUF_ERROR, which is how a cut-off stream is told from a damaged one.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      error = "Compressor: GZip stream is truncated";
    } else {
      error = std::string("Compressor: GZip stream is damaged") + (zs.msg ? std::string(" (") + zs.msg + ")" : "");
    }
    break;
  }
  inflateEnd(&zs);
  if (!error.empty()) Fail(error);
  return out;
}
