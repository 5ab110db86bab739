#pragma once
// Configuration of the backend client: which server it talks to (scheme, environment, host), the
// protocol version it announces, the request time-out, the session lifetime, the debug-log and
// encryption switches, the login digest's shared secret and the message cipher's password and salt.
//
// The settings asset is resources/Settings/BackendSettings.json. No secret ships in it: the secret, the
// cipher password and salt, the editor token and the hosts are empty there and come from a deployment's
// own copy of the file or from the environment, which overrides the file:
//   CARDGAME_BACKEND_SECRET, CARDGAME_BACKEND_CIPHER_PASSWORD, CARDGAME_BACKEND_CIPHER_SALT,
//   CARDGAME_BACKEND_TOKEN_EDITOR, CARDGAME_BACKEND_HOST_PRODUCTION,
//   CARDGAME_BACKEND_HOST_STAGING_INTERNAL, CARDGAME_BACKEND_HOST_STAGING_EXTERNAL.
// Without a secret the client refuses to log in; without the cipher values it refuses encrypted calls.
// A missing asset is not an error: the defaults serve (and, with no host, nothing can be sent).
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/util/Enum.h"

#define BACKEND_SCHEME_VALUES(X) X(https, 0) X(http, 1)
ENGINE_ENUM(SchemeType, int32_t, BACKEND_SCHEME_VALUES);
#undef BACKEND_SCHEME_VALUES

#define BACKEND_ENVIRONMENT_VALUES(X) X(Production, 0) X(StagingInternal, 1) X(StagingExternal, 2)
ENGINE_ENUM(EnvironmentType, int32_t, BACKEND_ENVIRONMENT_VALUES);
#undef BACKEND_ENVIRONMENT_VALUES

class BackendSettings {
 public:
  static constexpr const char* SettingsAssetName = "BackendSettings";
  static constexpr const char* SettingsPath = "Resources";
  static constexpr const char* SettingsAssetExtension = ".asset";
  // Where the asset lies under the resources folder.
  static constexpr const char* kAssetFile = "Settings/BackendSettings.json";
  static constexpr int32_t kDefaultTimeout = 10;
  static constexpr int32_t kDefaultLifetime = 1440;
  static constexpr int32_t kStagingHttpsPort = 11443;
  static constexpr int32_t kStagingHttpPort = 11080;

  // The held settings; loaded from the resources on first use (or after ResetForTests).
  static BackendSettings& Instance();
  // Loads the asset from `file` (the environment still overrides it). A missing file gives the
  // defaults; a broken one is logged and gives the defaults.
  static std::unique_ptr<BackendSettings> LoadFrom(const std::string& file);
  // Holds the settings of `file` from now on (tools, tests).
  static void LoadAsset(const std::string& file) { Held() = LoadFrom(file); }
  static void ResetForTests();

  static int32_t Lifetime() { return Instance()._lifetime; }
  static const std::string& Version() { return Instance()._version; }
  static const std::string& SecretKey() { return Instance()._secret; }
  static const std::string& CipherPassword() { return Instance()._cipherPassword; }
  static const std::string& CipherSalt() { return Instance()._cipherSalt; }
  static std::string SchemeName();
  static std::string BaseUrl();

  static bool IsCDN() { return Instance()._isCDN; }
  static void SetIsCDN(bool v);
  static bool IsDebug() { return Instance()._isDebug; }
  static void SetIsDebug(bool v);
  static bool IsEncrypting() { return Instance()._isEncrypting; }
  static void SetIsEncrypting(bool v);
  static const std::string& UserEditor() { return Instance()._userEditor; }
  static void SetUserEditor(const std::string& v) { Instance()._userEditor = v; }
  static const std::string& TokenEditor() { return Instance()._tokenEditor; }
  static void SetTokenEditor(const std::string& v) { Instance()._tokenEditor = v; }
  static SchemeType Scheme() { return Instance()._scheme; }
  static void SetScheme(SchemeType v);
  static EnvironmentType Environment() { return Instance()._environment; }
  static void SetEnvironment(EnvironmentType v);
  static int32_t Timeout() { return Instance()._timeout; }
  // Values below 1 are refused (a request must not wait for ever).
  static void SetTimeout(int32_t v);
  // Deployment values: the host of an environment ("name" or "name:port"), the secret, the cipher.
  static const std::string& Host(EnvironmentType env);
  static void SetHost(EnvironmentType env, const std::string& host);
  static void SetSecretKey(const std::string& v) { Instance()._secret = v; }
  static void SetCipher(const std::string& password, const std::string& salt);
  static void DirtyEditor() {}

 private:
  std::array<std::string, 3> baseUrls;  // host per EnvironmentType
  bool _isCDN = false;
  bool _isDebug = false;
  bool _isEncrypting = false;
  std::string _version = "1.0.7";
  SchemeType _scheme = SchemeType::https;
  EnvironmentType _environment = EnvironmentType::Production;
  int32_t _timeout = kDefaultTimeout;
  int32_t _lifetime = kDefaultLifetime;
  std::string _secret;
  std::string _cipherPassword;
  std::string _cipherSalt;
  std::string _tokenEditor;
  std::string _userEditor = "guest";

  void ApplyEnvironment();
  static std::unique_ptr<BackendSettings>& Held();
};

// The VK sign-in settings. Nothing in the program reads them; no token ships.
class VkontakteSettings {
 public:
  static constexpr const char* assetPath = "Assets/Resources/VkontakteSettings.asset";
  std::string apiUrl;    // deployment value
  std::string oauthUrl;  // deployment value: the authorisation address format ({0} client, {1} version, {2} scope)
  std::string version = "5.63";
  std::string access_token;  // the address the authorisation redirected to (token and user in its fragment)
  std::string https = "1";
  std::string test_mode = "0";
  int32_t groupID = 0;
  int32_t gamesID = 0;

  // The value of `name` in the fragment of access_token; empty when absent.
  std::string Get(const std::string& name) const;
  std::string GetTokenEditor() const { return Get("access_token"); }
  std::string GetUserEditor() const { return Get("user_id"); }
};
