// The one error type of the save layer. The bank, the compressor and the
// cipher never log and never swallow a failure: they throw SaveDataError and
// leave the decision to their caller (the user data manager), which tells the
// kinds apart to decide whether a file is set aside, kept or rewritten.
#pragma once

#include <stdexcept>
#include <string>

class SaveDataError : public std::runtime_error {
 public:
  enum class Kind {
    InvalidKey,  // the key is not a plain file name; no file was touched
    Io,          // a directory or file could not be created, written or read
    Corrupt,     // the bytes do not decipher, decompress or parse as the record
    WrongType,   // Get asked for another record type than the entry holds
    Setting,     // a cipher key or IV string that does not come to 32 / 16 bytes
  };

  SaveDataError(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
  Kind kind() const { return m_kind; }

 private:
  Kind m_kind;
};
