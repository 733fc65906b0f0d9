// AES-256-CBC with PKCS#7 padding over whole byte buffers, the outer layer
// of a save file. The key and IV are build settings (GLINTMAZE_SAVE_KEY,
// GLINTMAZE_SAVE_IV) fixed for every file and every run; a file reads back
// only under the pair it was written with. They are never logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct mbedtls_cipher_context_t;  // mbed TLS's generic cipher

class Cryptor {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static constexpr int KeySize = 256;   // bits
  static constexpr int BlockSize = 128;  // bits
  static const std::string EncryptionKey;  // 32 ASCII characters
  static const std::string EncryptionIV;   // 16 ASCII characters

  static Bytes Encrypt(const Bytes& rawData);
  static Bytes Encrypt(const Bytes& rawData, const std::string& key, const std::string& iv);
  // Throws SaveDataError (Corrupt) when the data is not whole blocks or its
  // padding is wrong, which is what a damaged file or another key gives.
  static Bytes Decrypt(const Bytes& encryptedData);
  static Bytes Decrypt(const Bytes& encryptedData, const std::string& key, const std::string& iv);

  // Sets up `aes` for AES-256 in CBC mode with PKCS#7 padding, keyed by the
  // padded settings. The key is set for one direction, so the caller says
  // which one it needs. Throws SaveDataError (Setting) when the
  // padded strings are not 32 and 16 bytes (a setting that is not ASCII).
  static void SetAesParams(mbedtls_cipher_context_t* aes, const std::string& key, const std::string& iv, bool encrypt);

  static std::string CreateKeyFromString(const std::string& str);
  static std::string CreateIVFromString(const std::string& str);
  // `str` brought to exactly `len` characters: cut, or filled with ".".
  // Characters are UTF-8 code points; a multi-byte character is never split.
  static std::string PaddingString(const std::string& str, int len);
};
