/*
 * Exercises a save-data store from its in-memory map down to the bytes on disk. Records put in
 * with Store reach a file through Save or SaveAll as JSON, then gzip, then AES-256-CBC, and Load
 * runs the same path backwards into a new entry. The bank tests share a fixture that supplies the
 * bank, a scratch root and a save directory that does not exist until something creates it. Some
 * tests cross-check the format with the openssl and gzip tools, others plant damaged or special
 * files and expect a SaveDataError of a given kind. The last tests call the cipher and compression
 * layers directly, without the bank.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/save/save_records.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using Veltrane::StageInfo;
using Veltrane::UserData;

// The exact text of a default UserData, with no whitespace and the members in written order. It is
// compared as a string, so reordering members or changing a default breaks the match. The
// compression test also uses it as a sample payload.
const std::string kFreshUserDataJson =
    R"({"existUserData":false,"isPlaySE":true,"isPlayBGM":true,"isCameraXReverse":false,)"
    R"("isCameraYReverse":false,"isVibrationEnabled":true})";

// Gives two lowercase digits per byte, high half first, so "k" (0x6b) becomes "6b". Iterating as
// unsigned char matters: a signed byte of 0x80 or more would shift to a negative index into
// digits.
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Runs a shell pipeline and returns its standard output; `status` gets the
// exit status of the last command.
std::string RunShell(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the shell and yields a wait status rather than the bare exit code, so callers
  // compare it with 0 only. It comes after the read loop because closing early could cut off a
  // command that is still writing.
  status = ::pclose(p);
  return out;
}

// Asks the shell itself through its built-in lookup, so the answer reflects the same PATH that the
// later pipelines use.
bool HaveTool(const char* tool) {
  int status = 0;
  RunShell(std::string("command -v ") + tool + " >/dev/null 2>&1", status);
  return status == 0;
}

// The key and IV as the command-line tool takes them. Never printed.
std::string OpensslKeyArgs() {
  // -K and -iv take raw key bytes in hex, with no password derivation. The strings are first
  // padded or cut to 32 and 16 bytes, which gives the 64 and 32 digits that AES-256-CBC needs.
  return " -K " + Hex(Cryptor::CreateKeyFromString(Cryptor::EncryptionKey)) + " -iv " +
         Hex(Cryptor::CreateIVFromString(Cryptor::EncryptionIV));
}

// Single quotes keep spaces and shell characters in a path literal; the path itself must not
// contain a single quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

using BankTest = SaveTest;

TEST_F(BankTest, RoundTripCreatesTheDirectoryAndOneWholeBlockFile) {
  auto data = std::make_shared<UserData>();
  data->existUserData = true;
  data->isPlayBGM = false;
  data->isCameraYReverse = true;
  bank().Store("UserData", data);
  EXPECT_EQ(bank().Get<UserData>("UserData"), data) << "the bank shares the caller's record";
  // Store changes only the map; the directory first appears when Save needs it.
  ASSERT_FALSE(fs::exists(saveDir()));

  ASSERT_TRUE(bank().Save("UserData"));
  EXPECT_EQ(DataBank::SavePath(), saveDir().string());
  EXPECT_EQ(FilesUnder(saveDir()), (std::set<std::string>{"UserData.dat"})) << "no temporary file is left";
  const auto size = fs::file_size(fileOf("UserData"));
  EXPECT_GT(size, 0u);
  // PKCS#7 padding fills the last 16-byte AES block, so a whole file is a multiple of 16.
  EXPECT_EQ(size % 16, 0u);

  // Emptying the map first means the record can come only from the file. The checks below then
  // want a different object with equal contents.
  bank().Clear();
  EXPECT_TRUE(bank().IsEmpty());
  ASSERT_TRUE(bank().Load<UserData>("UserData"));
  auto loaded = bank().Get<UserData>("UserData");
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded, data);
  EXPECT_EQ(*loaded, *data);
}

TEST_F(BankTest, CommandLineToolsReadTheFilesAsCompactJson) {
  ASSERT_TRUE(HaveTool("openssl") && HaveTool("gzip")) << "scripts/install-deps.sh installs openssl and gzip";
  auto stage = std::make_shared<StageInfo>();
  stage->isPlay = stage->isClear = stage->haveStarConfetti = true;
  stage->isLock = false;
  bank().Store("UserData", std::make_shared<UserData>());
  bank().Store("k3v9q1m0a7c2x5e", stage);
  bank().SaveAll();

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"UserData", kFreshUserDataJson},
      {"k3v9q1m0a7c2x5e",
       R"({"isPlay":true,"isClear":true,"isLock":false,"haveHeartConfetti":false,"haveStarConfetti":true,)"
       R"("haveLightningConfetti":false})"},
  };
  for (const auto& [key, json] : expected) {
    int status = 0;
    // The status is that of gzip, the last command in the pipeline. A wrong key or IV still shows
    // up, either as input gzip rejects or as text that differs from the expected JSON.
    const std::string text =
        RunShell("openssl enc -d -aes-256-cbc" + OpensslKeyArgs() + " -in " + Quote(fileOf(key)) + " | gzip -d", status);
    EXPECT_EQ(status, 0) << key;
    EXPECT_EQ(text, json) << key;
  }
}

TEST_F(BankTest, ReadsAFileMadeByTheCommandLineTools) {
  ASSERT_TRUE(HaveTool("openssl") && HaveTool("gzip"));
  // openssl creates the output file but not its parent directory.
  fs::create_directories(saveDir());
  // Unordered and with a member this game does not know: read leniently.
  const std::string json = R"({"isLock":false,"isPlay":true,"comment":"from a tool"})";
  int status = 0;
  // printf '%s' passes the JSON through without interpreting percent signs or backslashes. The
  // compressed bytes need not equal the game's own output; they only have to decode.
  RunShell("printf '%s' '" + json + "' | gzip -9 | openssl enc -aes-256-cbc" + OpensslKeyArgs() + " -out " +
          Quote(fileOf("tool")),
      status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(bank().Load<StageInfo>("tool"));
  // Starts from the defaults, so members missing from the JSON are expected to keep their default
  // values.
  StageInfo want;
  want.isLock = false;
  want.isPlay = true;
  EXPECT_EQ(*bank().Get<StageInfo>("tool"), want);
}

TEST_F(BankTest, MapOperationsTouchNoFile) {
  EXPECT_FALSE(bank().Save("never-stored"));
  EXPECT_FALSE(fs::exists(fileOf("never-stored")));
  EXPECT_FALSE(bank().Load<StageInfo>("never-stored"));
  EXPECT_FALSE(bank().ExistsKey("never-stored"));
  EXPECT_EQ(bank().Get<StageInfo>("never-stored"), nullptr);

  auto old = std::make_shared<StageInfo>();
  old->isClear = true;
  bank().Store("s", old);
  ASSERT_TRUE(bank().Save("s"));
  // A snapshot of the saved bytes, compared again after each map operation that must not reach the
  // disk.
  const Bytes onDisk = ReadBytes(fileOf("s"));

  // Replacing and removing the entry leaves the file alone; Load brings the
  // saved record back.
  bank().Store("s", std::make_shared<StageInfo>());
  bank().Remove("s");
  EXPECT_FALSE(bank().ExistsKey("s"));
  EXPECT_EQ(ReadBytes(fileOf("s")), onDisk);
  ASSERT_TRUE(bank().Load<StageInfo>("s"));
  EXPECT_TRUE(bank().Get<StageInfo>("s")->isClear);

  // A null entry is "none" and never replaces a good file.
  bank().Store("s", nullptr);
  // A null entry still counts as a key, so ExistsKey returning true does not promise a non-null
  // Get.
  EXPECT_TRUE(bank().ExistsKey("s"));
  EXPECT_EQ(bank().Get<StageInfo>("s"), nullptr);
  EXPECT_FALSE(bank().Save("s"));
  EXPECT_EQ(ReadBytes(fileOf("s")), onDisk);

  bank().Store("s", old);
  try {
    bank().Get<UserData>("s");
    ADD_FAILURE() << "an entry of another type must throw";
  } catch (const SaveDataError& e) {
    EXPECT_EQ(e.kind(), SaveDataError::Kind::WrongType);
  }
}

TEST_F(BankTest, KeysThatAreNotPlainFileNamesAreRefused) {
  // The explicit length 3 keeps the embedded NUL; built from a plain literal, that string would
  // end at "a" and be an acceptable key.
  const std::vector<std::string> refused = {
      "a/b", "../escape", "/etc/passwd", ".", "..", std::string("a\0b", 3), "a\\b", "SaveData/../../up"};
  for (const std::string& key : refused) {
    bank().Store(key, std::make_shared<StageInfo>());  // the map itself takes any key
    // Save, Load and SetAside each have to refuse the key. Since the entry is already in the map,
    // Save cannot pass by merely returning false for an unknown key.
    for (int op = 0; op < 3; ++op) {
      try {
        if (op == 0) bank().Save(key);
        if (op == 1) bank().Load<StageInfo>(key);
        if (op == 2) bank().SetAside(key);
        ADD_FAILURE() << "operation " << op << " took a refused key (" << key.size() << " bytes)";
      } catch (const SaveDataError& e) {
        EXPECT_EQ(e.kind(), SaveDataError::Kind::InvalidKey);
      }
    }
  }
  // Looks under the root rather than the save directory, so that a file written one level up by
  // "../escape" would be seen.
  EXPECT_EQ(FilesUnder(root()), std::set<std::string>{}) << "nothing written anywhere";

  // Odd but plain names are files in the save directory; "" is ".dat".
  for (const std::string key : {"", "...", "a b", "kl\xc3\xbc"}) {
    bank().Store(key, std::make_shared<StageInfo>());
    EXPECT_TRUE(bank().Save(key));
    EXPECT_TRUE(fs::exists(fileOf(key))) << key;
    EXPECT_TRUE(bank().Load<StageInfo>(key)) << key;
  }
  EXPECT_EQ(FilesUnder(root()).size(), 4u);
}

TEST_F(BankTest, ReadingIsLenientAboutMembersAndStrictAboutShape) {
  StageInfo unlocked;
  unlocked.isLock = false;
  StageInfo played;
  played.isPlay = played.isClear = true;
  // Missing members take defaults, unknown ones are skipped even when nested, and names match in
  // full: "isLockX" must not set isLock.
  const std::vector<std::pair<std::string, StageInfo>> readable = {
      {"{}", StageInfo{}},
      {R"({"isLock":false})", unlocked},
      {R"({"isPlay":true,"extra":[1,{"x":null}],"isClear":true,"isLockX":false})", played},
      {"\xEF\xBB\xBF{\"isLock\":false}", unlocked},  // a byte-order mark from another writer
  };
  for (const auto& [text, want] : readable) {
    WriteBytes(fileOf("r"), Seal(text));
    ASSERT_TRUE(bank().Load<StageInfo>("r")) << text;
    EXPECT_EQ(*bank().Get<StageInfo>("r"), want) << text;
  }

  // Covers wrong value types, a non-object at the top, empty text, trailing content, a cut-off
  // literal and extreme nesting. The last entry hides 5000 brackets inside an unknown member, so
  // skipping a value needs a depth limit just as reading one does.
  const std::vector<std::string> damaged = {
      R"({"isPlay":1})", R"({"isLock":"false"})", R"({"isClear":null})", "[]", "null", "true", "",
      R"({"isPlay":true} {})", R"({"isPlay":tru)", std::string(20000, '[') + std::string(20000, ']'),
      "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
  };
  for (const std::string& text : damaged) {
    WriteBytes(fileOf("d"), Seal(text));
    try {
      bank().Load<StageInfo>("d");
      ADD_FAILURE() << "accepted: " << text.substr(0, 40);
    } catch (const SaveDataError& e) {
      EXPECT_EQ(e.kind(), SaveDataError::Kind::Corrupt) << text.substr(0, 40);
    }
    EXPECT_FALSE(bank().ExistsKey("d")) << "a failed load leaves the map unchanged";
  }
}

TEST_F(BankTest, OversizedAndSpecialFilesAreDamageNotHangs) {
  WriteBytes(fileOf("big"), Bytes(DataBank::kMaxFileBytes + 16, 0));
  // Small on disk, but inflates past any record.
  WriteBytes(fileOf("bomb"), Seal("{" + std::string(DataBank::kMaxFileBytes + 1, ' ') + "}"));
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a plain open would hang the test.
  ASSERT_EQ(::mkfifo(fileOf("fifo").c_str(), 0600), 0);
  fs::create_directory(fileOf("dir"));
  for (const char* key : {"big", "bomb", "fifo", "dir"}) {
    try {
      bank().Load<StageInfo>(key);
      ADD_FAILURE() << key << " was read";
    } catch (const SaveDataError& e) {
      EXPECT_EQ(e.kind(), SaveDataError::Kind::Corrupt) << key << ": " << e.what();
    }
  }
}

TEST_F(BankTest, AFailedWriteThrowsAndLeavesNoTemporaryFile) {
  // A non-empty directory where the file should be cannot be replaced.
  fs::create_directories(fileOf("s") / "inside");
  bank().Store("s", std::make_shared<StageInfo>());
  try {
    bank().Save("s");
    ADD_FAILURE() << "the save reported success";
  } catch (const SaveDataError& e) {
    EXPECT_EQ(e.kind(), SaveDataError::Kind::Io);
  }
  // FilesUnder reports no directories, so the set is empty although the blocking directory is
  // still there.
  EXPECT_EQ(FilesUnder(saveDir()), std::set<std::string>{});
  EXPECT_TRUE(fs::is_directory(fileOf("s") / "inside"));
}

// What a killed run or a hostile neighbour may leave at "<key>.dat.tmp" or
// at the file itself; the save must neither hang, nor write through a link,
// nor give up on the key for good.
TEST_F(BankTest, PlantedTemporariesAndLinksNeitherBlockNorRedirectTheSave) {
  const fs::path outside = root() / "outside.txt";
  WriteBytes(outside, ToBytes("keep me"));
  const fs::path temp = fs::path(fileOf("k").string() + ".tmp");
  // Each plant runs in a freshly made save directory. An ASSERT inside a lambda leaves only that
  // lambda, not the test, so the loop goes on after a failed mkfifo.
  const struct {
    const char* name;
    std::function<void()> plant;
    bool saved;  // false: refused, and nothing outside touched
  } cases[] = {
      {"stale regular temporary", [&] { WriteBytes(temp, ToBytes("half")); }, true},
      {"FIFO as temporary", [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); }, true},
      {"directory as temporary", [&] { fs::create_directories(temp / "deep"); }, true},
      {"symlink as temporary", [&] { fs::create_symlink(outside, temp); }, true},
      {"dangling symlink as temporary", [&] { fs::create_symlink(root() / "nowhere", temp); }, true},
      {"symlink as the save file", [&] { fs::create_symlink(outside, fileOf("k")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // remove_all deletes a symlink itself and not its target, so outside.txt survives from one
    // case to the next.
    fs::remove_all(saveDir(), ec);
    fs::create_directories(saveDir());
    c.plant();
    bank().Store("k", std::make_shared<StageInfo>());
    // Stays false when Save throws, so a refusal by exception compares equal to c.saved being
    // false.
    bool saved = false;
    try {
      saved = bank().Save("k");
    } catch (const SaveDataError& e) {
      EXPECT_EQ(e.kind(), SaveDataError::Kind::Io) << e.what();
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(ReadBytes(outside), ToBytes("keep me"));
    // symlink_status does not follow links; a plain exists on the path would miss a leftover
    // dangling symlink.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << "no temporary left";
    if (c.saved) {
      EXPECT_FALSE(fs::is_symlink(fileOf("k")));
      bank().Clear();
      EXPECT_TRUE(bank().Load<StageInfo>("k"));
    } else {
      EXPECT_TRUE(fs::is_symlink(fileOf("k")));
    }
  }
}

TEST(CryptorPadding, BringsStringsToLength) {
  // Length counts UTF-8 characters, not bytes: the two-byte "\xc3\xa9" padded to 2 gains one dot,
  // and cutting "a\xc3\xa9z" to 2 keeps three bytes without splitting a character.
  const struct {
    std::string in;
    int len;
    std::string out;
  } cases[] = {
      {"ab", 4, "ab.."},     {"abcdef", 4, "abcd"},           {"abcd", 4, "abcd"},
      {"", 3, "..."},        {"\xc3\xa9", 2, "\xc3\xa9."},    {"a\xc3\xa9z", 2, "a\xc3\xa9"},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Cryptor::PaddingString(c.in, c.len), c.out) << c.in << " to " << c.len;
  EXPECT_EQ(Cryptor::CreateKeyFromString("k"), "k" + std::string(31, '.'));
  EXPECT_EQ(Cryptor::CreateIVFromString(std::string(20, 'v')), std::string(16, 'v'));
}

TEST(CryptorPadding, ShortAndLongSettingsEncipherAsTheirPaddedForm) {
  const Bytes data = ToBytes("six booleans, give or take");
  const std::string key32 = "0123456789abcdefghijklmnopqrstuv";
  const std::string iv16 = "ABCDEFGHIJKLMNOP";
  const std::string key31 = key32.substr(0, 31);
  // The 31-character key with its dot written out is the reference: the short key must produce the
  // same bytes, while key32, which differs only in its last character, must not.
  const Bytes viaDot = Cryptor::Encrypt(data, key31 + ".", iv16);
  EXPECT_EQ(Cryptor::Encrypt(data, key31, iv16), viaDot);
  EXPECT_NE(Cryptor::Encrypt(data, key32, iv16), viaDot) << "the last key byte matters";
  EXPECT_EQ(Cryptor::Encrypt(data, key32 + "X", iv16), Cryptor::Encrypt(data, key32, iv16));
  EXPECT_EQ(Cryptor::Encrypt(data, key32, iv16 + "tail"), Cryptor::Encrypt(data, key32, iv16));
  EXPECT_EQ(Cryptor::Encrypt(data, key32, "ABCDEFGHIJKLMNO"), Cryptor::Encrypt(data, key32, "ABCDEFGHIJKLMNO."));
  EXPECT_EQ(Cryptor::Decrypt(viaDot, key31, iv16), data);
  EXPECT_EQ(Cryptor::Encrypt(Bytes{}, key32, iv16).size(), 16u) << "PKCS#7 pads an empty input to a block";
}

TEST(CompressorFormat, WritesOneGzipMemberAndReadsConcatenatedOnes) {
  const Bytes text = ToBytes(kFreshUserDataJson);
  const Bytes gz = Compressor::Compress(text);
  // A gzip member has at least a 10-byte header and an 8-byte trailer; the check also guards the
  // indexing below.
  ASSERT_GE(gz.size(), 18u);
  EXPECT_EQ(gz[0], 0x1f);
  EXPECT_EQ(gz[1], 0x8b);
  EXPECT_EQ(gz[2], 8) << "deflate";
  EXPECT_EQ(Compressor::Decompress(gz), text);
  Bytes two = gz;
  // Two members back to back are a valid gzip stream, and decoding must continue past the first to
  // give the text twice.
  two.insert(two.end(), gz.begin(), gz.end());
  Bytes twice = text;
  twice.insert(twice.end(), text.begin(), text.end());
  EXPECT_EQ(Compressor::Decompress(two), twice);
  // The second argument caps the inflated size: 5000 bytes against a limit of 4999 is one too many
  // and throws instead of returning a truncated result.
  EXPECT_THROW(Compressor::Decompress(Compressor::Compress(Bytes(5000, 'x')), 4999), SaveDataError);
  EXPECT_EQ(Compressor::Decompress(Compressor::Compress(Bytes{})), Bytes{});
}

}  // namespace
