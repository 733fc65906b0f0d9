/*
 * Encrypts and decrypts byte buffers with AES-256 in CBC mode through Mbed TLS. Both directions
 * follow the same path: a fresh context, SetAesParams to fit the key and IV strings to size and
 * load them, then Run to process the whole buffer. The short overloads use the key and IV given by
 * the build. Each call sets up its own context, so no cipher state carries over between calls.
 */
#include "game/save/cryptor.h"

#include <mbedtls/cipher.h>
#include <mbedtls/platform_util.h>

#include <climits>

#include "game/save/save_error.h"

#ifndef GLINTMAZE_SAVE_KEY
#error "GLINTMAZE_SAVE_KEY must be defined by the build"
#endif
#ifndef GLINTMAZE_SAVE_IV
#error "GLINTMAZE_SAVE_IV must be defined by the build"
#endif

// Data encrypted under one pair reads back intact only under the same pair, so changing either
// build value cuts off data written before.
const std::string Cryptor::EncryptionKey = GLINTMAZE_SAVE_KEY;
const std::string Cryptor::EncryptionIV = GLINTMAZE_SAVE_IV;

namespace {

constexpr std::size_t kBlockBytes = Cryptor::BlockSize / 8;

// A cipher context that is always freed (which also wipes its key schedule).
class Ctx {
 public:
  // Initialising here makes the free in the destructor valid even when SetAesParams throws before
  // the cipher is set up.
  Ctx() { mbedtls_cipher_init(&m_ctx); }
  ~Ctx() { mbedtls_cipher_free(&m_ctx); }
  // A copy would free the same key schedule twice.
  Ctx(const Ctx&) = delete;
  Ctx& operator=(const Ctx&) = delete;
  mbedtls_cipher_context_t* get() { return &m_ctx; }

 private:
  mbedtls_cipher_context_t m_ctx;
};

// Key material is wiped as soon as the cipher has taken it.
struct Wiped {
  std::string s;
  ~Wiped() {
    if (!s.empty()) mbedtls_platform_zeroize(s.data(), s.size());
  }
};

Cryptor::Bytes Run(mbedtls_cipher_context_t* ctx, const Cryptor::Bytes& in, bool encrypt) {
  if (in.size() > static_cast<std::size_t>(INT_MAX) - kBlockBytes)
    throw SaveDataError(SaveDataError::Kind::Io, "Cryptor: input too large");
  // PKCS#7 always adds 1 to 16 bytes when encrypting, so 32 bytes become 48 and the extra block is
  // needed. Decrypting yields less than it was given, and the final resize trims the buffer to
  // what was written.
  Cryptor::Bytes out(in.size() + kBlockBytes);
  std::size_t n = 0;
  if (mbedtls_cipher_reset(ctx) != 0 || mbedtls_cipher_update(ctx, in.data(), in.size(), out.data(), &n) != 0)
    throw SaveDataError(SaveDataError::Kind::Corrupt, "Cryptor: cipher update failed");
  std::size_t tail = 0;
  if (mbedtls_cipher_finish(ctx, out.data() + n, &tail) != 0)
    throw SaveDataError(SaveDataError::Kind::Corrupt,
                        encrypt ? "Cryptor: cipher final failed" : "Cryptor: bad padding (damaged data or another key)");
  out.resize(n + tail);
  return out;
}

}  // namespace

// Cuts or fills `str` to `len` characters, counting UTF-8 characters rather than bytes. "ab" with
// len 4 gives "ab..", and "abcdef" gives "abcd". The cut falls on the first byte of the character
// after the last one kept, so a multi-byte character is never split.
std::string Cryptor::PaddingString(const std::string& str, int len) {
  if (len <= 0) return {};
  std::size_t chars = 0;
  std::size_t i = 0;
  for (; i < str.size(); ++i) {
    const auto c = static_cast<unsigned char>(str[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte: same character
    if (chars == static_cast<std::size_t>(len)) break;
    ++chars;
  }
  std::string out = str.substr(0, i);
  out.append(static_cast<std::size_t>(len) - chars, '.');
  return out;
}

std::string Cryptor::CreateKeyFromString(const std::string& str) { return PaddingString(str, KeySize / 8); }
std::string Cryptor::CreateIVFromString(const std::string& str) { return PaddingString(str, BlockSize / 8); }

void Cryptor::SetAesParams(mbedtls_cipher_context_t* aes, const std::string& key, const std::string& iv,
                           bool encrypt) {
  Wiped k{CreateKeyFromString(key)};
  Wiped v{CreateIVFromString(iv)};
  // Padding counts characters but AES needs bytes: 32 characters of which one takes two bytes make
  // 33 bytes, and that is refused here. The two Wiped strings are cleared on this throw as well.
  if (k.s.size() != KeySize / 8 || v.s.size() != BlockSize / 8)
    throw SaveDataError(SaveDataError::Kind::Setting, "Cryptor: key or IV setting is not ASCII");
  // AES-256-CBC fixes key size, block size and mode; padding is PKCS#7.
  if (mbedtls_cipher_setup(aes, mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CBC)) != 0 ||
      mbedtls_cipher_setkey(aes, reinterpret_cast<const unsigned char*>(k.s.data()), KeySize,
                            encrypt ? MBEDTLS_ENCRYPT : MBEDTLS_DECRYPT) != 0 ||
      mbedtls_cipher_set_iv(aes, reinterpret_cast<const unsigned char*>(v.s.data()), v.s.size()) != 0 ||
      mbedtls_cipher_set_padding_mode(aes, MBEDTLS_PADDING_PKCS7) != 0)
    throw SaveDataError(SaveDataError::Kind::Io, "Cryptor: cannot set up AES");
}

Cryptor::Bytes Cryptor::Encrypt(const Bytes& rawData) { return Encrypt(rawData, EncryptionKey, EncryptionIV); }

Cryptor::Bytes Cryptor::Encrypt(const Bytes& rawData, const std::string& key, const std::string& iv) {
  Ctx ctx;
  SetAesParams(ctx.get(), key, iv, true);
  return Run(ctx.get(), rawData, true);
}

Cryptor::Bytes Cryptor::Decrypt(const Bytes& encryptedData) {
  return Decrypt(encryptedData, EncryptionKey, EncryptionIV);
}

Cryptor::Bytes Cryptor::Decrypt(const Bytes& encryptedData, const std::string& key, const std::string& iv) {
  // Padding makes even the shortest encrypted result one full block, so empty input is as wrong as
  // a partial block; 40 bytes, for example, leave a remainder of 8.
  if (encryptedData.empty() || encryptedData.size() % kBlockBytes != 0)
    throw SaveDataError(SaveDataError::Kind::Corrupt, "Cryptor: data is not whole AES blocks");
  Ctx ctx;
  SetAesParams(ctx.get(), key, iv, false);
  Bytes plain = Run(ctx.get(), encryptedData, false);
  return plain;
}
