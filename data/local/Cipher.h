#pragma once
// The payload cipher of local files: AES-256-CBC with PKCS7 padding, key and IV derived with
// PBKDF2-HMAC-SHA1 from a password and a salt. It obfuscates the player file; it does not protect it
// (the password ships with the game).
//
// The password and salt are settings, not code: resources/Settings/CipherSettings.json, overridable
// with CARDGAME_CIPHER_PASSWORD / CARDGAME_CIPHER_SALT. They must never change between builds, or
// earlier player files stop reading.
//
// Key material is set once (data manager construction) and then only read, from any thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct CipherKey {
  std::string keyText;  // 32 lower-case hex digits of the first 16 PBKDF2 bytes; its ASCII bytes are the key
  std::string ivText;   // 16 hex digits of the first 8 bytes of a fresh generator; its ASCII bytes are the IV
  std::array<uint8_t, 32> key{};
  std::array<uint8_t, 16> iv{};
};

class Cipher {
 public:
  static constexpr const char* kSettingsPath = "Settings/CipherSettings.json";
  static constexpr const char* kPasswordEnv = "CARDGAME_CIPHER_PASSWORD";
  static constexpr const char* kSaltEnv = "CARDGAME_CIPHER_SALT";

  // Pure derivation; 100 iterations.
  static CipherKey Derive(std::string_view password, std::string_view salt);

  // Reads the settings asset under `resourcesDir` (the environment overrides either value) and installs
  // the key. Logs and returns false when no password or salt can be found; the cipher then stays unset.
  static bool LoadSettings(const std::string& resourcesDir);
  // Installs a key from explicit values (tests, tools).
  static void SetKey(std::string_view password, std::string_view salt);
  // Installs the key from the default resources directory when none is set yet
  // ($CARDGAME_RESOURCES, else "resources").
  static bool EnsureKey();
  static std::shared_ptr<const CipherKey> CurrentKey();
  static void ResetForTests();

  // UTF-8 text -> Base64 of the cipher bytes. False (with `error`) when no key is set.
  static bool Encrypt(std::string_view text, std::string& out, std::string& error);
  // UTF-8 text -> the raw cipher bytes (Encrypt before its Base64), into `bytes`, whose capacity is
  // reused. False (with `error`) when no key is set.
  static bool EncryptBytes(std::string_view text, std::string& bytes, std::string& error);
  // Encrypt's Base64 text appended to `out`, made in pieces that stay in cache (the cipher bytes are
  // never held whole), on a cipher context this thread keeps. False (with `error`, `out` as it was)
  // when no key is set or the cipher fails.
  static bool AppendEncryptedBase64(std::string_view text, std::string& out, std::string& error);
  // Base64 text -> plain UTF-8 text (a leading byte-order mark is dropped). False on bad Base64, bad
  // padding or no key.
  static bool Decrypt(std::string_view text, std::string& out, std::string& error);
  // AES-256-CBC with PKCS7 padding over raw bytes with the given key (the backend's message cipher
  // uses it with a key of its own). `out` is replaced; its capacity is reused.
  static bool RunAesCbc(bool encrypt, const CipherKey& k, std::string_view in, std::string& out, std::string& error);
};
