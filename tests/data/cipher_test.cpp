/*
 * Checks the AES-256-CBC text cipher that protects saved data, and the Base64 coding around it.
 * The key is static state derived from a password and a salt, which come from the settings asset
 * or from environment variables that override it; encryption without a key tries to load the
 * settings itself. Most cipher tests therefore load the settings first, and the fixture resets the
 * key and the variables around each one. The piecewise encryption is compared with the
 * whole-buffer one, and the openssl command line serves as an independent second implementation.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "engine/core/Log.h"

namespace {

// Without the variable the path is relative, so the tests then have to run from the directory that
// holds resources.
std::string ResourcesDir() {
  const char* r = std::getenv("CARDGAME_RESOURCES");
  return r ? r : "resources";
}

std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  // The loop variable is unsigned so that bytes from 0x80 up do not give a negative index. The
  // high half comes first: the character "0", 0x30, becomes 30.
  for (unsigned char c : bytes) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// Runs a shell command, feeding `input` through a file; returns its standard output.
std::string RunWithInput(const std::string& command, const std::string& input, int& status) {
  // The process id and a random number keep runs apart, since the directory is deleted afterwards.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("cipher_test_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  const auto in = dir / "in.txt";
  std::ofstream(in, std::ios::binary) << input;
  std::string out;
  // The input goes in by file because popen with "r" connects only the command's output. Its error
  // text is dropped, so a failure shows only in status.
  FILE* p = ::popen((command + " -in '" + in.string() + "' 2>/dev/null").c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the command to end, so its input file is deleted only after that. A status of
  // 0 means a normal exit with code 0.
  status = ::pclose(p);
  std::filesystem::remove_all(dir);
  return out;
}

class CipherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Cipher::ResetForTests();
    ::unsetenv(Cipher::kPasswordEnv);
    ::unsetenv(Cipher::kSaltEnv);
  }
  void TearDown() override {
    ::unsetenv(Cipher::kPasswordEnv);
    ::unsetenv(Cipher::kSaltEnv);
    Cipher::ResetForTests();
  }
};

TEST_F(CipherTest, DefaultSettingsGiveTheKnownKeyAndIv) {
  ASSERT_TRUE(Cipher::LoadSettings(ResourcesDir()));
  auto key = Cipher::CurrentKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->keyText, "01a3b74f3ff782689cd3801531555138");
  EXPECT_EQ(key->ivText, "01a3b74f3ff78268");
  // The key text is not decoded from hex: its 32 characters are themselves the 32 key bytes, and
  // the first 16 of them are the IV. Changing this would make existing saves unreadable.
  EXPECT_EQ(std::string(key->key.begin(), key->key.end()), key->keyText);
  EXPECT_EQ(std::string(key->iv.begin(), key->iv.end()), key->keyText.substr(0, 16));
}

TEST_F(CipherTest, EnvironmentOverridesTheSettingsAsset) {
  ::setenv(Cipher::kPasswordEnv, "another password", 1);
  ASSERT_TRUE(Cipher::LoadSettings(ResourcesDir()));
  // Only the password is overridden here, so the expected key combines it with the asset's salt.
  // Each setting is replaced on its own.
  EXPECT_EQ(Cipher::CurrentKey()->keyText, Cipher::Derive("another password", "Kr!9w^5*Zd").keyText);
  EXPECT_NE(Cipher::CurrentKey()->keyText, "01a3b74f3ff782689cd3801531555138");
}

TEST_F(CipherTest, NoSettingsMeansNoCipherRatherThanAWrongKey) {
  // The directory is read before the variable is changed, so that the last line can put it back
  // for the tests that follow.
  const std::string resources = ResourcesDir();
  ::setenv("CARDGAME_RESOURCES", "/nonexistent/dir", 1);
  engine::LogCapture cap;
  EXPECT_FALSE(Cipher::LoadSettings("/nonexistent/dir"));
  EXPECT_TRUE(cap.Contains("cipher settings"));
  std::string out, error;
  EXPECT_FALSE(Cipher::Encrypt("{}", out, error));  // the lazy load finds nothing either
  EXPECT_EQ(error, "cipher key is not set");
  ::setenv("CARDGAME_RESOURCES", resources.c_str(), 1);
}

TEST_F(CipherTest, RoundTripAndBadInput) {
  ASSERT_TRUE(Cipher::LoadSettings(ResourcesDir()));
  // The name holds characters of two and three bytes, so a length counted in characters instead of
  // bytes would damage the text.
  const std::string plain = R"({"v":3,"pn":"Zoë ✓"})";
  std::string enc, dec, error;
  ASSERT_TRUE(Cipher::Encrypt(plain, enc, error));
  ASSERT_TRUE(Cipher::Decrypt(enc, dec, error));
  EXPECT_EQ(dec, plain);

  struct Case {
    std::string input;
    std::string why;
  };
  // For the last entry, the 23 bytes of plain text are padded to 32, which is 44 Base64
  // characters. Without the last 4 characters 30 bytes remain, which is no whole number of 16-byte
  // blocks.
  const Case bad[] = {
      {"", "empty: no block"},
      {"not base64!", "bad Base64"},
      {Base64::Encode("0123456789abcdef"), "one block of garbage: bad padding"},
      {enc.substr(0, enc.size() - 4), "truncated text"},
  };
  for (const auto& c : bad) {
    // The message is cleared for each case, so one left from the case before cannot pass for a new
    // one.
    error.clear();
    EXPECT_FALSE(Cipher::Decrypt(c.input, dec, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }

  // Another password cannot read the text.
  Cipher::SetKey("x", "y");
  // Decrypt alone may succeed here: a wrong key gives random bytes, which now and then end in
  // valid padding. What must not happen is that the original text comes back.
  EXPECT_FALSE(Cipher::Decrypt(enc, dec, error) && dec == plain);
}

// The piecewise cipher and encoding (the player file's path) against the whole-buffer one, at the
// lengths where pieces, blocks and Base64 quanta meet.
TEST_F(CipherTest, PiecewiseEncryptionGivesTheWholeBuffersText) {
  ASSERT_TRUE(Cipher::LoadSettings(ResourcesDir()));
  // 12288 bytes is a multiple of both the 16-byte block and the 3-byte Base64 group, so a full
  // piece encodes to 16384 characters with no "=" in the middle of the output.
  constexpr size_t kPiece = 3 * 16 * 256;
  // Length 0 is included because padding turns an empty text into one full block, which has to
  // decrypt to an empty text again.
  const size_t lengths[] = {0, 1, 15, 16, 17, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece, 2 * kPiece + 47, 200000};
  std::string plain;
  for (size_t i = 0; i < 2 * kPiece + 200000; ++i) plain.push_back(static_cast<char>('!' + (i * 7919) % 90));
  for (size_t n : lengths) {
    const std::string_view text(plain.data(), n);
    std::string bytes, error;
    ASSERT_TRUE(Cipher::EncryptBytes(text, bytes, error));
    std::string out = "head:";
    ASSERT_TRUE(Cipher::AppendEncryptedBase64(text, out, error)) << n;
    EXPECT_EQ(out, "head:" + Base64::Encode(bytes)) << n;
    std::string back;
    // The offset 5 skips "head:", which stands for the text already in the buffer when the cipher
    // appends to it.
    ASSERT_TRUE(Cipher::Decrypt(std::string_view(out).substr(5), back, error)) << n;
    EXPECT_EQ(back, text) << n;
  }
  // Without a key nothing is appended.
  const std::string resources = ResourcesDir();
  // The reset drops the loaded key, and the changed directory keeps the lazy load from bringing it
  // back. A failure must leave the caller's buffer as it was.
  Cipher::ResetForTests();
  ::setenv("CARDGAME_RESOURCES", "/nonexistent/dir", 1);
  engine::LogCapture cap;
  std::string out = "head:", error;
  EXPECT_FALSE(Cipher::AppendEncryptedBase64("abc", out, error));
  EXPECT_EQ(out, "head:");
  EXPECT_EQ(error, "cipher key is not set");
  ::setenv("CARDGAME_RESOURCES", resources.c_str(), 1);
}

TEST_F(CipherTest, OpensslCommandLineReadsAndWritesTheSameCipher) {
  ASSERT_TRUE(Cipher::LoadSettings(ResourcesDir()));
  auto key = Cipher::CurrentKey();
  // openssl expects the key and the IV as hex of the raw bytes, so the 32 key characters are
  // written as 64 digits. The option -A keeps the Base64 on one line, as the cipher writes it.
  const std::string args = " -aes-256-cbc -base64 -A -K " + Hex(key->keyText) + " -iv " + Hex(key->ivText);
  const std::string plain = R"({"pi":[{"pt":30,"c":1500,"l":0}],"pn":"Zoë"})";

  std::string enc, error;
  ASSERT_TRUE(Cipher::Encrypt(plain, enc, error));
  int status = 0;
  EXPECT_EQ(RunWithInput("openssl enc -d" + args, enc, status), plain);
  EXPECT_EQ(status, 0);

  std::string fromCli = RunWithInput("openssl enc -e" + args, plain, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(fromCli, enc);  // CBC with a fixed IV: the same bytes both ways
  std::string dec;
  ASSERT_TRUE(Cipher::Decrypt(fromCli, dec, error));
  EXPECT_EQ(dec, plain);
}

TEST(Base64Test, Table) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // One, two and three bytes give two, one and no "=" at the end. The last row needs its length
  // spelled out, because a C string would end at its leading zero byte.
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                        {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(c.bytes), c.text);
    std::string out, error;
    ASSERT_TRUE(Base64::Decode(c.text, out, error)) << c.text;
    EXPECT_EQ(out, c.bytes);
  }
  std::string out, error;
  // Line breaks inside the text are skipped, so Base64 wrapped over several lines can be read.
  EXPECT_TRUE(Base64::Decode("Zm9v\r\nYg==", out, error));
  EXPECT_EQ(out, "foob");
  // In order: a length that is no multiple of 4, a character outside the alphabet, too much
  // padding, padding at the front, and data after the padding.
  for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "=Zm9", "Zg==Zg=="}) {
    EXPECT_FALSE(Base64::Decode(bad, out, error)) << bad;
  }
}

}  // namespace
