/*
 * Encrypts text with AES-256-CBC into Base64 and reads it back. One process-wide key, derived from
 * a password and a salt, is held behind a mutex; encrypting and decrypting first call EnsureKey(),
 * which loads the settings when no key is held, and then work on the pointer CurrentKey() gives
 * them. RunAesCbc() handles a whole buffer in either direction, while AppendEncryptedBase64()
 * encrypts and encodes piece by piece. Failures come back as false with a reason in the error
 * text.
 */
#include "data/local/Cipher.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/local/Base64.h"
#include "engine/core/Log.h"

namespace {

// Part of the format: another count derives another key, and existing data can no longer be
// decrypted.
constexpr int kIterations = 100;

std::mutex g_keyMutex;
std::shared_ptr<const CipherKey> g_key;

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

std::string Pbkdf2Hex(std::string_view password, std::string_view salt, size_t bytes) {
  std::string out(bytes, '\0');
  PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                         reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                         kIterations, static_cast<int>(bytes), reinterpret_cast<unsigned char*>(out.data()));
  return Hex(reinterpret_cast<const unsigned char*>(out.data()), bytes);
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// A variable that is set but empty counts as unset, so it does not blank out the file's value.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

}  // namespace

bool Cipher::RunAesCbc(bool encrypt, const CipherKey& k, std::string_view in, std::string& out, std::string& error) {
  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key.data(), k.iv.data(), encrypt ? 1 : 0) != 1) {
    error = "cipher init failed";
    return false;
  }
  // Leaves room for the padding, which adds 1 to 16 bytes, and is cut to the real length at the
  // end. Encrypting 20 bytes reserves 52 and keeps 32.
  out.resize(in.size() + 32);
  int len1 = 0, len2 = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), dst, &len1, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1) {
    error = "cipher update failed";
    out.clear();
    return false;
  }
  if (EVP_CipherFinal_ex(ctx.get(), dst + len1, &len2) != 1) {
    // When decrypting, a wrong key or damaged data usually shows up only here, as does input that
    // is not a whole number of blocks.
    error = encrypt ? "cipher final failed" : "Padding is invalid and cannot be removed.";
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(len1 + len2));
  return true;
}

// The hex characters themselves serve as key bytes: 16 derived bytes give the 32 characters of a
// 256-bit key, and 8 give the 16 of the IV. The lower-case digits of Hex() therefore matter too.
CipherKey Cipher::Derive(std::string_view password, std::string_view salt) {
  CipherKey k;
  // Two fresh generators over the same input: the IV text is the first half of the key text.
  k.keyText = Pbkdf2Hex(password, salt, 16);
  k.ivText = Pbkdf2Hex(password, salt, 8);
  std::copy(k.keyText.begin(), k.keyText.end(), k.key.begin());
  std::copy(k.ivText.begin(), k.ivText.end(), k.iv.begin());
  return k;
}

void Cipher::SetKey(std::string_view password, std::string_view salt) {
  // Derived before the lock is taken, so other threads wait only for the pointer swap.
  auto k = std::make_shared<const CipherKey>(Derive(password, salt));
  std::lock_guard lock(g_keyMutex);
  g_key = std::move(k);
}

// A file that can't be opened is no failure by itself, as the environment may supply both values.
// Each value is overridden separately, so the password can come from one source and the salt from
// the other.
bool Cipher::LoadSettings(const std::string& resourcesDir) {
  std::string password, salt;
  const std::string path = resourcesDir + "/" + kSettingsPath;
  std::ifstream f(path, std::ios::binary);
  if (f) {
    std::stringstream ss;
    ss << f.rdbuf();
    // With exceptions switched off, broken JSON gives a discarded value, which fails the
    // is_object() test below.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_object()) {
      if (j.contains("cipherPassword") && j["cipherPassword"].is_string()) password = j["cipherPassword"];
      if (j.contains("cipherSalt") && j["cipherSalt"].is_string()) salt = j["cipherSalt"];
    } else {
      engine::Log::Error("cipher settings: [" + path + "] is not a JSON object");
    }
  }
  password = EnvOr(kPasswordEnv, password);
  salt = EnvOr(kSaltEnv, salt);
  if (password.empty() || salt.empty()) {
    engine::Log::Error("cipher settings: no password or salt in [" + path + "] or the environment; "
                       "encrypted files can be neither read nor written");
    return false;
  }
  SetKey(password, salt);
  return true;
}

// The lock ends with the inner block because LoadSettings() reaches SetKey(), which takes the same
// non-recursive mutex. After a failed load no key is held, so the next call tries again.
bool Cipher::EnsureKey() {
  {
    std::lock_guard lock(g_keyMutex);
    if (g_key) return true;
  }
  return LoadSettings(EnvOr("CARDGAME_RESOURCES", "resources"));
}

// The caller shares ownership, so its key stays alive while it works even if SetKey() or
// ResetForTests() replaces the held one.
std::shared_ptr<const CipherKey> Cipher::CurrentKey() {
  std::lock_guard lock(g_keyMutex);
  return g_key;
}

void Cipher::ResetForTests() {
  std::lock_guard lock(g_keyMutex);
  g_key.reset();
}

bool Cipher::EncryptBytes(std::string_view text, std::string& bytes, std::string& error) {
  EnsureKey();
  auto k = CurrentKey();
  if (!k) {
    error = "cipher key is not set";
    return false;
  }
  return RunAesCbc(true, *k, text, bytes, error);
}

bool Cipher::AppendEncryptedBase64(std::string_view text, std::string& out, std::string& error) {
  EnsureKey();
  auto k = CurrentKey();
  if (!k) {
    error = "cipher key is not set";
    return false;
  }
  // A piece is whole cipher blocks and whole Base64 quanta (3 x 16 x 256 bytes), so the pieces'
  // texts joined are the text of the whole; small enough that its cipher bytes are still in L1
  // when they are encoded.
  constexpr size_t kPiece = 3 * 16 * 256;
  // One context per thread, reused between calls. The init below sets key and IV afresh each time,
  // so nothing carries over from an earlier text.
  thread_local std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> kept(EVP_CIPHER_CTX_new());
  EVP_CIPHER_CTX* ctx = kept.get();
  if (!ctx || EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k->key.data(), k->iv.data(), 1) != 1) {
    error = "cipher init failed";
    return false;
  }
  const size_t start = out.size();
  // For example, 16 bytes of text give 32 cipher bytes and 44 Base64 characters.
  const size_t cipherBytes = (text.size() / 16 + 1) * 16;  // PKCS7 always adds a block's part
  out.reserve(start + Base64::EncodedLength(cipherBytes));
  unsigned char piece[kPiece + 32];
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  size_t left = text.size();
  auto fail = [&](const char* why) {
    // Drops the pieces already appended, so the caller gets back exactly the text it passed in.
    out.resize(start);
    error = why;
    return false;
  };
  while (left >= kPiece) {
    int len = 0;
    // Whole blocks in must give as many bytes out; a shorter piece could put Base64 padding in the
    // middle of the text.
    if (EVP_CipherUpdate(ctx, piece, &len, in, static_cast<int>(kPiece)) != 1 || len != static_cast<int>(kPiece))
      return fail("cipher update failed");
    Base64::AppendEncoded(out, std::string_view(reinterpret_cast<const char*>(piece), kPiece));
    in += kPiece;
    left -= kPiece;
  }
  // Runs even with nothing left, since the padding is still due: a text of 12288 bytes makes one
  // full piece and then a last one of 16 bytes.
  int len1 = 0, len2 = 0;
  if (EVP_CipherUpdate(ctx, piece, &len1, in, static_cast<int>(left)) != 1) return fail("cipher update failed");
  if (EVP_CipherFinal_ex(ctx, piece + len1, &len2) != 1) return fail("cipher final failed");
  Base64::AppendEncoded(out, std::string_view(reinterpret_cast<const char*>(piece), static_cast<size_t>(len1 + len2)));
  return true;
}

// Replaces the output instead of appending to it, and only on success.
bool Cipher::Encrypt(std::string_view text, std::string& out, std::string& error) {
  std::string bytes;
  if (!EncryptBytes(text, bytes, error)) return false;
  out = Base64::Encode(bytes);
  return true;
}

bool Cipher::Decrypt(std::string_view text, std::string& out, std::string& error) {
  EnsureKey();
  auto k = CurrentKey();
  if (!k) {
    error = "cipher key is not set";
    return false;
  }
  std::string bytes;
  if (!Base64::Decode(text, bytes, error)) return false;
  if (!RunAesCbc(false, *k, bytes, out, error)) return false;
  // A leading UTF-8 byte order mark is not part of the text handed back.
  if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
  return true;
}
