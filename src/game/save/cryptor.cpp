#include "game/save/cryptor.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "game/save/save_error.h"

#ifndef GLINTMAZE_SAVE_KEY
#error "GLINTMAZE_SAVE_KEY must be defined by the build"
#endif
#ifndef GLINTMAZE_SAVE_IV
#error "GLINTMAZE_SAVE_IV must be defined by the build"
#endif

const std::string Cryptor::EncryptionKey = GLINTMAZE_SAVE_KEY;
const std::string Cryptor::EncryptionIV = GLINTMAZE_SAVE_IV;

namespace {

constexpr std::size_t kBlockBytes = Cryptor::BlockSize / 8;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

Ctx NewCtx() {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw SaveDataError(SaveDataError::Kind::Io, "Cryptor: out of memory");
  return ctx;
}

// Key material is wiped as soon as the cipher has taken it.
struct Wiped {
  std::string s;
  ~Wiped() {
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
  }
};

Cryptor::Bytes Run(EVP_CIPHER_CTX* ctx, const Cryptor::Bytes& in, bool encrypt) {
  if (in.size() > static_cast<std::size_t>(INT_MAX) - kBlockBytes)
    throw SaveDataError(SaveDataError::Kind::Io, "Cryptor: input too large");
  Cryptor::Bytes out(in.size() + kBlockBytes);
  int n = 0;
  if (EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size())) != 1)
    throw SaveDataError(SaveDataError::Kind::Corrupt, "Cryptor: cipher update failed");
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx, out.data() + n, &tail) != 1)
    throw SaveDataError(SaveDataError::Kind::Corrupt,
                        encrypt ? "Cryptor: cipher final failed" : "Cryptor: bad padding (damaged data or another key)");
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

}  // namespace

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

void Cryptor::SetAesParams(evp_cipher_ctx_st* aes, const std::string& key, const std::string& iv, bool encrypt) {
  Wiped k{CreateKeyFromString(key)};
  Wiped v{CreateIVFromString(iv)};
  if (k.s.size() != KeySize / 8 || v.s.size() != BlockSize / 8)
    throw SaveDataError(SaveDataError::Kind::Setting, "Cryptor: key or IV setting is not ASCII");
  // AES-256-CBC fixes key size, block size and mode; padding is PKCS#7.
  if (EVP_CipherInit_ex(aes, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(k.s.data()),
                        reinterpret_cast<const unsigned char*>(v.s.data()), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(aes, 1) != 1)
    throw SaveDataError(SaveDataError::Kind::Io, "Cryptor: cannot set up AES");
}

Cryptor::Bytes Cryptor::Encrypt(const Bytes& rawData) { return Encrypt(rawData, EncryptionKey, EncryptionIV); }

Cryptor::Bytes Cryptor::Encrypt(const Bytes& rawData, const std::string& key, const std::string& iv) {
  Ctx ctx = NewCtx();
  SetAesParams(ctx.get(), key, iv, true);
  return Run(ctx.get(), rawData, true);
}

Cryptor::Bytes Cryptor::Decrypt(const Bytes& encryptedData) {
  return Decrypt(encryptedData, EncryptionKey, EncryptionIV);
}

Cryptor::Bytes Cryptor::Decrypt(const Bytes& encryptedData, const std::string& key, const std::string& iv) {
  if (encryptedData.empty() || encryptedData.size() % kBlockBytes != 0)
    throw SaveDataError(SaveDataError::Kind::Corrupt, "Cryptor: data is not whole AES blocks");
  Ctx ctx = NewCtx();
  SetAesParams(ctx.get(), key, iv, false);
  Bytes plain = Run(ctx.get(), encryptedData, false);
  return plain;
}
