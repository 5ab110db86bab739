// The save writes its files without a JSON DOM: the record text is streamed and the envelope written
// around the encoded payload. Stored files must stay byte for byte what the DOM writers made, so files
// written by this build read in earlier ones and the other way round. Checked here against the DOM
// writers (still the reference), against a bit-by-bit Base64, against the allocating LZ4 encoder, and
// against the digests of the files an earlier build wrote for the large body.
#include <gtest/gtest.h>

#include <lz4hc.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "data/backend/ServerData.h"
#include "data/journal/JournalRecords.h"
#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/local/Lz4Block.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "data/records/WrapUserAction.h"
#include "engine/core/Log.h"
#include "field/records/LevelData.h"
#include "tests/data/large_player_body.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps line ends and control bytes as they are on disk. A file that cannot be
  // opened gives an empty string, which then fails the comparison in the caller.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string s;
  // Each byte gives two digits, high half first, so 0xb9 becomes "b9". The 32 bytes of SHA-256
  // make 64 characters.
  for (unsigned int i = 0; i < n; ++i) {
    s += hex[md[i] >> 4];
    s += hex[md[i] & 15];
  }
  return s;
}

// The record's text through the DOM, as every build before the streamed writer made it.
std::string DomText(BaseData& rec) {
  // Runs first, so that whatever the hook sets in the record is part of the text.
  rec.BeforeJson();
  // Starting from an empty object makes a record that writes no fields dump as {} and not as null.
  RecordJson::Json j = RecordJson::Json::object();
  rec.WriteJsonValue(j);
  return engine::json::Dump(j);
}

// The envelope as the envelope record writes it: payload transformed step by step, then the record's DOM.
std::string DomEnvelope(const std::string& json, uint32_t si, bool compress, bool encrypt) {
  // This is the reference for the order of the steps: encipher, then compress, then Base64. A
  // reader has to undo them backwards. With both flags off, the JSON text itself is the payload.
  std::string payload = json, error;
  if (encrypt) {
    std::string enc;
    EXPECT_TRUE(Cipher::Encrypt(payload, enc, error)) << error;
    payload = enc;
  }
  if (compress) {
    std::string block;
    EXPECT_TRUE(Lz4Block::Compress(payload, block, error)) << error;
    // The LZ4 block is binary and could not stand in a JSON string, so it is encoded. The
    // enciphered text goes in as Encrypt returned it.
    payload = Base64::Encode(block);
  }
  LocalSaveData env;
  // The counter and both flags travel in the envelope, so a reader can tell from the file alone
  // which steps to undo.
  env.set_saveiter(si);
  env.set_compressed(compress);
  env.set_encrypted(encrypt);
  env.set_data(payload);
  return DomText(env);
}

// Fills every stored field of a record, nested records and lists included, with values that stress the
// writers: limits, negative zero, NaN, long fractions, quotes, controls, ill-formed UTF-8.
class Filler {
 public:
  // One counter drives all choices, so a seed always produces the same record and a failing seed
  // can be replayed.
  explicit Filler(uint32_t seed) : k_(seed) {}

  template <class T>
  void Fill(T& v) {
    // Every call takes a step, nested ones and records included, so neighbouring fields get
    // different values. With seed 1 the record itself takes 2 and its first field 3, which gives
    // 10 for an integer and true for a bool.
    ++k_;
    // bool counts as an integral type, so it must be caught before the integer branch.
    if constexpr (std::is_same_v<T, bool>) {
      v = k_ % 2 != 0;
    } else if constexpr (std::is_integral_v<T>) {
      using L = std::numeric_limits<T>;
      // For unsigned types -1 becomes the largest value, and in a one-byte type 12345 is cut down
      // to its low byte. The explicit casts allow this where plain braces would refuse the
      // narrowing.
      const T values[] = {T(0), T(1), T(9), T(10), static_cast<T>(-1), L::min(), L::max(), static_cast<T>(12345)};
      v = values[k_ % std::size(values)];
    } else if constexpr (std::is_floating_point_v<T>) {
      // 16777217 is 2^24 + 1, the first whole number a float cannot hold. 3.4e38 still fits a
      // float and 1e300 does not.
      const double values[] = {0.0,   -0.0,   0.1,    1.25,   -0.75,   4.99,       1e20,     1e-7,
                               123456789.125, 5e-324, 16777217.0, 3.4e38, 1e300,    std::nan(""),
                               std::numeric_limits<double>::infinity(), 2.5};
      const double d = values[k_ % std::size(values)];
      // Casting a finite double beyond the float range is undefined behaviour, so such a value
      // becomes an infinity of the same sign: 1e300 turns into +inf. NaN and infinity are not
      // finite and take the plain cast below.
      if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        v = std::copysign(std::numeric_limits<T>::infinity(), static_cast<T>(d < 0 ? -1 : 1));
      else
        v = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      // The last entry needs its explicit length of 6, since a plain literal would end at the zero
      // byte. "cut" ends in a three-byte sequence without its third byte, and the surrogate is one
      // that UTF-8 does not allow.
      const std::string values[] = {"",
                                    "Player One",
                                    "GPA.3312-4455-6677-1",
                                    "quote\" back\\slash /",
                                    "\b\f\n\r\t\x01\x1f\x7f",
                                    "\xc3\x84 \xd0\xb6 \xe6\x97\xa5 \xf0\x9f\x82\xa1",
                                    "bad \xff byte",
                                    "cut \xe2\x82",
                                    "\xed\xa0\x80 surrogate",
                                    std::string("nul\0in", 6)};
      v = values[k_ % std::size(values)];
    } else if constexpr (std::is_enum_v<T>) {
      // Filling through the underlying type also yields numbers that no enumerator has, and the
      // writers must agree on those too.
      std::underlying_type_t<T> u{};
      Fill(u);
      v = static_cast<T>(u);
    } else if constexpr (engine::json::text::IsVector<T>::value) {
      // Lists get 0 to 3 elements, so empty ones come up whenever the counter is a multiple of 4.
      v.resize(k_ % 4);
      for (size_t i = 0; i < v.size(); ++i) {
        // Elements of vector<bool> are proxies that cannot bind to a bool&, so they are assigned
        // here and the counter is advanced by hand.
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
          v[i] = (k_++ % 3) == 0;
        } else {
          Fill(v[i]);
        }
      }
    } else if constexpr (engine::json::text::IsStdArray<T>::value) {
      for (auto& e : v) Fill(e);
    } else if constexpr (engine::json::text::IsOptional<T>::value) {
      // A counter divisible by 3 leaves the optional empty. Otherwise a value has to be created
      // before there is something to fill.
      if (k_ % 3 == 0) {
        v.reset();
      } else {
        v.emplace();
        Fill(*v);
      }
    } else if constexpr (engine::HasFields<T>) {
      // Recursion goes through the record's own field list, so a field added to that list is
      // filled with no change here.
      engine::ForEachField(v, [&](const auto&, auto& member) { Fill(member); });
    } else if constexpr (engine::json::detail::MathType<T>) {
      // Math types have no field list of that kind. Their members come from a table of member
      // pointers instead.
      std::apply([&](const auto&... f) { (Fill(v.*(f.ptr)), ...); }, engine::json::detail::MathFields<T>::kFields);
    } else {
      // The condition depends on T, so it fails only when this branch is really instantiated. A
      // field of a new kind then stops the build instead of staying unfilled.
      static_assert(sizeof(T) == 0, "no filler for this kind");
    }
  }

 private:
  uint32_t k_;
};

class SaveFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    const char* res = std::getenv("CARDGAME_RESOURCES");
    // Enciphering needs the key settings, taken from CARDGAME_RESOURCES or else from "resources"
    // below the working directory. If loading fails, the assertion ends SetUp and the test body
    // does not run.
    ASSERT_TRUE(Cipher::LoadSettings(res ? res : "resources"));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep test processes running side by side out of each other's files.
    // What an earlier run with the same id left behind is removed first.
    dir = fs::temp_directory_path() / ("cardgame_format_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  bool Save(const fs::path& path, std::shared_ptr<BaseData> data, uint32_t si, bool compress, bool encrypt,
            bool backup = false) {
    // The job runs right here on the calling thread, so the file can be read as soon as Save
    // returns. Its error text is reported here; the returned flag lets the caller stop.
    LocalSaveFileJobItem job;
    job.path = path.string();
    job.data = std::move(data);
    job.saveiter = si;
    job.compres = compress;
    job.encrypt = encrypt;
    job.dobackup = backup;
    job.Execute();
    EXPECT_TRUE(job.error.empty()) << job.error;
    return job.success;
  }

  fs::path dir;
};

// Digests of player files that the build before the streamed writer wrote for the large body
// (save counter 0, enciphered, with the shipped cipher settings).
TEST_F(SaveFormatTest, LargeBodyFileIsByteForByteWhatEarlierBuildsWrote) {
  struct Case {
    bool compress;
    size_t size;
    const char* sha256;
  };
  // The compressed file is the larger one, by about 4/3 (336577 to 251857). Enciphered text hardly
  // shrinks, and Base64 then turns every 3 bytes into 4 characters.
  const Case cases[] = {
      {false, 251857, "b9b8d53cead86a21a179ee4e9ce57996ebe108eeb30ff4ee2190c7329d0318e4"},
      {true, 336577, "81eb383d6ab65fe148bf47185087e00032792e020033c60beebabcc333b12c29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.compress ? "compressed" : "plain");
    const fs::path path = dir / "player.data";
    // The save counter is part of the envelope, so another value than 0 would change the digest.
    ASSERT_TRUE(Save(path, datatest::LargeBody(), 0, c.compress, true));
    const std::string file = ReadAll(path);
    EXPECT_EQ(file.size(), c.size);
    EXPECT_EQ(Sha256Hex(file), c.sha256) << "the file differs from an earlier build's; compare the decoded "
                                            "JSON with the DOM writer's (tests below) to find where";
  }
}

// A round trip through the real save job: the decoded payload is the DOM writer's text of the body,
// and the file is the envelope record's text of that payload.
TEST_F(SaveFormatTest, SavedFileDecodesToTheDomTextOfRichBodies) {
  for (uint32_t seed : {1u, 2u, 3u, 17u, 99u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto body = std::make_shared<WrapData>();
    Filler(seed).Fill(*body);
    // The reference text is made once and the same body is then saved four times, so a save that
    // altered the body would show up in a later round.
    const std::string dom = DomText(*body);
    for (int flags = 0; flags < 4; ++flags) {
      // Bit 0 is compression and bit 1 the cipher, so 0 to 3 cover the four combinations.
      const bool compress = (flags & 1) != 0, encrypt = (flags & 2) != 0;
      SCOPED_TRACE(std::string(compress ? "compressed " : "") + (encrypt ? "enciphered" : "plain"));
      const fs::path path = dir / "player.data";
      ASSERT_TRUE(Save(path, body, seed, compress, encrypt));
      const std::string file = ReadAll(path);
      EXPECT_EQ(file, DomEnvelope(dom, seed, compress, encrypt));
      // Reading back does not lean on DomEnvelope: Unwrap gets nothing but the file and must find
      // the flags, the counter and the text by itself.
      LocalSaveData env;
      std::string json, error;
      ASSERT_TRUE(LocalSaveData::Unwrap(file, env, json, error)) << error;
      EXPECT_EQ(json, dom);
      EXPECT_EQ(env.saveiter(), seed);
    }
  }
}

// Every record kind that is written to a file: streamed text == DOM text, for many fillings.
template <class T>
void ExpectStreamedEqualsDom(const char* name) {
  // Forty consecutive seeds take the first field of a record at least twice through the longest
  // value table, which has 16 entries.
  for (uint32_t seed = 0; seed < 40; ++seed) {
    T rec;
    Filler(seed).Fill(rec);
    const std::string dom = DomText(rec);
    EXPECT_EQ(rec.ToJson(), dom) << name << " seed " << seed;
    // The leading x proves that AppendJson adds to the string and does not replace what is there.
    std::string appended = "x";
    rec.AppendJson(appended);
    EXPECT_EQ(appended, "x" + dom) << name << " seed " << seed;
  }
  // A record nobody filled is a case of its own, because the filler rarely leaves default values.
  T fresh;
  EXPECT_EQ(fresh.ToJson(), DomText(fresh)) << name << " defaults";
}

// The list is kept by hand: a record kind that is newly stored in a file needs its own line here
// to be compared.
TEST_F(SaveFormatTest, EveryStoredRecordStreamsAsTheDomWrites) {
  ExpectStreamedEqualsDom<WrapData>("WrapData");
  ExpectStreamedEqualsDom<SettingsData>("SettingsData");
  ExpectStreamedEqualsDom<WrapUserAction>("WrapUserAction");
  ExpectStreamedEqualsDom<GameWrapData>("GameWrapData");
  ExpectStreamedEqualsDom<Velk::Utilites::WrapServerCasheData>("WrapServerCasheData");
  ExpectStreamedEqualsDom<WrapJournal>("WrapJournal");
  ExpectStreamedEqualsDom<WrapLocalStat>("WrapLocalStat");
  ExpectStreamedEqualsDom<LocalSaveData>("LocalSaveData");
  auto large = datatest::LargeBody();
  EXPECT_EQ(large->ToJson(), DomText(*large));
}

TEST_F(SaveFormatTest, EnvelopeWrittenDirectlyIsTheEnvelopeRecordsText) {
  WrapData rich;
  Filler(5).Fill(rich);
  // WriteEnvelope takes the payload as plain text, so quotes, a bad byte and an empty string must
  // come out as the envelope record writes them, even where they are not JSON.
  const std::string payloads[] = {"{}", rich.ToJson(), "text \"quoted\"\nwith \xd0\xb6 and \\", "bad \xff utf-8", ""};
  // 0xFFFFFFF6 is 4294967286; a writer that treated the counter as signed would print -10.
  const uint32_t counters[] = {0, 41, 0xFFFFFFF6u, std::numeric_limits<uint32_t>::max()};
  for (const auto& payload : payloads)
    for (uint32_t si : counters)
      for (int flags = 0; flags < 4; ++flags) {
        const bool compress = (flags & 1) != 0, encrypt = (flags & 2) != 0;
        std::string text, error;
        ASSERT_TRUE(LocalSaveData::WriteEnvelope(payload, si, compress, encrypt, text, error)) << error;
        EXPECT_EQ(text, DomEnvelope(payload, si, compress, encrypt))
            << "payload of " << payload.size() << " bytes, si " << si << ", flags " << flags;
      }
}

TEST_F(SaveFormatTest, WrapMayReadItsInputFromItsOutput) {
  std::string text = "{\"a\":\"b\"}", error;
  // The same string is input and output, so Wrap must have finished with the input before it
  // overwrites it. The expected value repeats the literal because text has changed by then.
  ASSERT_TRUE(LocalSaveData::Wrap(text, 3, false, true, text, error)) << error;
  EXPECT_EQ(text, DomEnvelope("{\"a\":\"b\"}", 3, false, true));
}

TEST_F(SaveFormatTest, FailedEncodingLeavesNoEnvelope) {
  const char* res = std::getenv("CARDGAME_RESOURCES");
  // The value is copied, because the pointer from getenv may no longer be valid after setenv.
  const std::optional<std::string> saved = res ? std::optional<std::string>(res) : std::nullopt;
  // Drops the key that SetUp loaded. Without this the cipher would still work and the changed
  // variable would have no effect.
  Cipher::ResetForTests();
  ::setenv("CARDGAME_RESOURCES", "/nonexistent/dir", 1);  // the lazy key load finds nothing
  std::string text = "stale", error;
  // These checks are EXPECT and not ASSERT, so a failure does not skip the lines that restore the
  // environment and the key.
  EXPECT_FALSE(LocalSaveData::WriteEnvelope("{}", 1, false, true, text, error));
  // The old content must be gone as well, or a caller that missed the return value could write a
  // stale envelope.
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(error, "cipher key is not set");
  if (saved) ::setenv("CARDGAME_RESOURCES", saved->c_str(), 1);
  else ::unsetenv("CARDGAME_RESOURCES");
  // The key is reloaded after the variable is back, since the path is read from it, and tests
  // later in the same process rely on the key.
  ASSERT_TRUE(Cipher::LoadSettings(saved.value_or("resources")));
}

// Saves of different sizes and kinds one after another on one thread reuse the same buffers: each file
// must hold its own record and nothing of the one before.
TEST_F(SaveFormatTest, BuffersReusedBetweenSavesKeepNoStaleBytes) {
  struct Step {
    uint32_t seed;  // 0: the large body
    bool compress;
    bool encrypt;
  };
  // Large and small bodies alternate, as leftovers show best when a short text follows a long one.
  // The flags change as well, so the buffers of the different encodings are reused in varying
  // order.
  const Step steps[] = {{0, false, true}, {3, false, false}, {0, true, true}, {4, true, true},
                        {5, false, true}, {0, true, false}, {6, true, false}, {7, false, true}};
  const fs::path path = dir / "player.data";
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    std::shared_ptr<WrapData> body = s.seed == 0 ? datatest::LargeBody() : std::make_shared<WrapData>();
    // Seed 0 is taken by the large body, so the filler is used only for the others.
    if (s.seed != 0) Filler(s.seed).Fill(*body);
    const std::string dom = DomText(*body);
    // Backups are switched on only in this test, so from the second step on a save meets an
    // existing file with that option set.
    ASSERT_TRUE(Save(path, body, static_cast<uint32_t>(i), s.compress, s.encrypt, /*backup=*/true));
    EXPECT_EQ(ReadAll(path), DomEnvelope(dom, static_cast<uint32_t>(i), s.compress, s.encrypt));
  }
}

// Base64 against a codec that works bit by bit.
std::string ReferenceBase64(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    // Bits already written stay in the accumulator and drop out at the top, which does no harm
    // because the mask keeps only the lowest 6 after the shift. At most 12 bits are pending at a
    // time.
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += alphabet[(acc >> bits) & 63];
    }
  }
  // Leftover bits are filled up with zeros on the right. "fo" gives Z and m, the 4 remaining bits
  // become 8, and one = completes "Zm8=".
  if (bits > 0) out += alphabet[(acc << (6 - bits)) & 63];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

TEST(SaveFormatBase64Test, MatchesABitByBitCodecBothWays) {
  std::mt19937 rng(77);
  for (int round = 0; round < 600; ++round) {
    // The first twenty rounds use lengths 0 to 19, so the empty input and each remainder by 3 are
    // certain to occur. The later ones draw up to 399 bytes.
    std::string bytes(round < 20 ? round : rng() % 400, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 256);
    const std::string ref = ReferenceBase64(bytes);
    ASSERT_EQ(Base64::Encode(bytes), ref) << "round " << round;
    std::string appended = "ab";
    Base64::AppendEncoded(appended, bytes);
    ASSERT_EQ(appended, "ab" + ref);
    // The length must be exact, padding included, and not just an upper bound.
    ASSERT_EQ(Base64::EncodedLength(bytes.size()), ref.size());
    std::string spaced = ref, out, error;
    // Line breaks and blanks go in at random places, even between padding characters, and the
    // decoder must skip them. Empty text is left out, since the modulo would divide by zero.
    for (int k = 0; k < 3 && !spaced.empty(); ++k) spaced.insert(rng() % spaced.size(), k == 0 ? "\r\n" : " ");
    ASSERT_TRUE(Base64::Decode(spaced, out, error)) << spaced;
    ASSERT_EQ(out, bytes) << "round " << round;
  }
}

TEST(SaveFormatBase64Test, RefusesWhatIsNotWholePaddedQuanta) {
  struct Case {
    const char* text;
    bool lengthError;  // the length is reported before the characters
  };
  // "Zm!" has a wrong length and a wrong character, and the length is what gets reported. "A\tB=C"
  // counts as 4 characters once the tab is skipped, so it fails for the C after the padding.
  // "Zg==Zg==" is refused because padding may stand only at the very end.
  const Case cases[] = {{"Zm9", true},       {"Zm9v=", true},  {"Zm!", true},     {"Zg=a", false},
                        {"Zg==Zg==", false}, {"Z===", false},  {"====", false},   {"=Zm9", false},
                        {"Zm\x80v", false},  {"Zm9v!A==", false}, {"AA=A", false}, {"A\tB=C", false}};
  for (const auto& c : cases) {
    // The output starts non-empty to prove that a refusal clears it.
    std::string out = "x", error;
    EXPECT_FALSE(Base64::Decode(c.text, out, error)) << c.text;
    EXPECT_TRUE(out.empty()) << c.text;
    EXPECT_EQ(error.find("multiple of 4") != std::string::npos, c.lengthError) << c.text << ": " << error;
  }
  std::string out, error;
  // Empty text is valid and decodes to nothing; it is not treated as a length error.
  EXPECT_TRUE(Base64::Decode("", out, error));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(Base64::Decode(" Zm8= \n", out, error));
  EXPECT_EQ(out, "fo");
}

// The encoder state kept per thread gives the blocks of the allocating call, also after a larger input.
TEST(SaveFormatLz4Test, ReusedStateGivesTheAllocatingEncodersBlocks) {
  std::mt19937 rng(5);
  std::vector<std::string> inputs;
  // The longest run of equal bytes comes first and a short text right after it, so anything left
  // in the reused state would meet a much smaller input.
  inputs.push_back(std::string(300000, 'a'));
  inputs.push_back("{\"pi\":[{\"pt\":1,\"c\":2}]}");
  std::string mixed;
  // About two thirds braces and one third random letters: matches are plentiful but irregular.
  for (int i = 0; i < 50000; ++i) mixed += static_cast<char>(rng() % 3 == 0 ? 'a' + rng() % 26 : '{');
  inputs.push_back(mixed);
  inputs.push_back(datatest::LargeBody()->ToJson());
  inputs.push_back("x");
  // In the second pass even the first input meets a state that has been used before, here by the
  // single byte "x".
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& in : inputs) {
      std::string block, error;
      ASSERT_TRUE(Lz4Block::Compress(in, block, error)) << error;
      // The bound is the worst case for this size, so the reference call cannot run out of room.
      std::string ref(static_cast<size_t>(LZ4_compressBound(static_cast<int>(in.size()))), '\0');
      // The level has to equal the one Lz4Block uses; another level may choose other matches, and
      // the bytes would then differ.
      const int n = LZ4_compress_HC(in.data(), ref.data(), static_cast<int>(in.size()), static_cast<int>(ref.size()), 3);
      ASSERT_GT(n, 0);
      // Lz4Block puts 4 bytes of its own before the LZ4 data, so the comparison starts behind
      // them. Decompress needs the whole block, with those bytes.
      ASSERT_EQ(block.substr(4), ref.substr(0, static_cast<size_t>(n))) << in.size() << " bytes, pass " << pass;
      std::string back;
      ASSERT_TRUE(Lz4Block::Decompress(block, back, error)) << error;
      ASSERT_EQ(back, in);
    }
}

}  // namespace
