/*
 * Holds the backend configuration as one object, loaded on first use, and builds the server
 * address from it. Values are layered: the defaults of the class, then the JSON asset, then
 * environment variables, each layer replacing only what it supplies. The static accessors all go
 * through Instance(), so the first of them to be called triggers the load. Setters change the held
 * object in memory and do not write the asset. At the end, VkontakteSettings looks up single
 * values in an access token text.
 */
#include "data/backend/BackendSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/util/Format.h"
#include "engine/util/Json.h"
#include "engine/util/Strings.h"

namespace {

using Json = engine::json::Json;

// Indexed in step with baseUrls, whose index is the EnvironmentType value, so the order here must
// follow that enum and each entry of baseUrls needs a name here.
const char* const kHostEnv[3] = {"CARDGAME_BACKEND_HOST_PRODUCTION", "CARDGAME_BACKEND_HOST_STAGING_INTERNAL",
                                 "CARDGAME_BACKEND_HOST_STAGING_EXTERNAL"};

void EnvOverride(const char* name, std::string& value) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset, so the environment can replace a value but not blank it.
  if (v != nullptr && *v != '\0') value = v;
}

template <class T>
void ReadIf(const Json& j, const char* key, T& out) {
  // A missing key or a value of the wrong JSON type leaves `out` as it was, without a log line:
  // for an integer field both "30" in quotes and 1.5 are passed over.
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) out = it->template get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) out = it->template get<std::string>();
  } else {
    if (it->is_number_integer()) out = it->template get<T>();
  }
}

// An enum as its name or its number.
template <class E>
void ReadEnum(const Json& j, const char* key, E& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) {
    if (!engine::EnumParse(it->template get<std::string>(), out))
      engine::Log::Error(engine::Format("backend settings: unknown {0} [{1}]", key, it->template get<std::string>()));
  } else if (it->is_number_integer()) {
    const int64_t v = it->template get<int64_t>();
    // A number is taken only if the enum has a name for it; otherwise the previous value stays.
    if (!engine::EnumName(static_cast<E>(v)).empty()) out = static_cast<E>(v);
  }
}

}  // namespace

std::unique_ptr<BackendSettings>& BackendSettings::Held() {
  // A local static is built on the first call, so the settings can be used during the start-up of
  // other static objects.
  static std::unique_ptr<BackendSettings> held;
  return held;
}

BackendSettings& BackendSettings::Instance() {
  auto& held = Held();
  // After ResetForTests the next call loads afresh, which drops changes made by setters;
  // references taken from the old object are then dead.
  if (!held) held = LoadFrom(engine::Application::resourcesPath() + "/" + kAssetFile);
  return *held;
}

void BackendSettings::ResetForTests() { Held().reset(); }

std::unique_ptr<BackendSettings> BackendSettings::LoadFrom(const std::string& file) {
  auto s = std::make_unique<BackendSettings>();
  std::ifstream f(file, std::ios::binary);
  // A file that cannot be opened is no error: the defaults stay and the environment is still
  // applied below.
  if (f) {
    std::stringstream ss;
    ss << f.rdbuf();
    Json j;
    engine::json::Result r = engine::json::Parse(ss.str(), j);
    if (!r || !j.is_object()) {
      // Not the parser's reason: it quotes the text, which may hold secrets.
      engine::Log::Error("backend settings: [" + file + "] is not a JSON object; the defaults serve");
    } else {
      if (auto hosts = j.find("hosts"); hosts != j.end() && hosts->is_object())
        for (const auto& e : engine::EnumEntries<EnvironmentType>())
          ReadIf(*hosts, std::string(e.name).c_str(), s->baseUrls[static_cast<size_t>(e.value)]);
      ReadIf(j, "isCDN", s->_isCDN);
      ReadIf(j, "isDebug", s->_isDebug);
      ReadIf(j, "isEncrypting", s->_isEncrypting);
      ReadIf(j, "version", s->_version);
      ReadEnum(j, "scheme", s->_scheme);
      ReadEnum(j, "environment", s->_environment);
      // Read into a local that starts at the default, so an absent key changes nothing and a
      // refused value such as 0 never reaches the settings.
      int32_t timeout = s->_timeout;
      ReadIf(j, "timeout", timeout);
      if (timeout >= 1) s->_timeout = timeout;
      else engine::Log::Error(engine::Format("backend settings: timeout {0} refused; {1} s serve", timeout, s->_timeout));
      ReadIf(j, "lifetime", s->_lifetime);
      ReadIf(j, "secret", s->_secret);
      ReadIf(j, "cipherPassword", s->_cipherPassword);
      ReadIf(j, "cipherSalt", s->_cipherSalt);
      ReadIf(j, "tokenEditor", s->_tokenEditor);
      ReadIf(j, "userEditor", s->_userEditor);
    }
  }
  // Runs last, so the environment wins over the asset, and it runs even when the asset is missing
  // or broken.
  s->ApplyEnvironment();
  return s;
}

void BackendSettings::ApplyEnvironment() {
  EnvOverride("CARDGAME_BACKEND_SECRET", _secret);
  EnvOverride("CARDGAME_BACKEND_CIPHER_PASSWORD", _cipherPassword);
  EnvOverride("CARDGAME_BACKEND_CIPHER_SALT", _cipherSalt);
  EnvOverride("CARDGAME_BACKEND_TOKEN_EDITOR", _tokenEditor);
  for (size_t i = 0; i < baseUrls.size(); ++i) EnvOverride(kHostEnv[i], baseUrls[i]);
}

std::string BackendSettings::SchemeName() { return Scheme() == SchemeType::http ? "http" : "https"; }

// Production uses the scheme's default port; the other environments name a port that must match
// the scheme. With no host set the result has an empty host, which
// BackendProtocol::IsAllowedAddress refuses.
std::string BackendSettings::BaseUrl() {
  BackendSettings& s = Instance();
  const std::string& host = Host(s._environment);
  if (s._environment == EnvironmentType::Production) return engine::Format("{0}://{1}/web/", SchemeName(), host);
  const int32_t port = s._scheme == SchemeType::https ? kStagingHttpsPort : kStagingHttpPort;
  return engine::Format("{0}://{1}:{2}/web/", SchemeName(), host, port);
}

void BackendSettings::SetIsCDN(bool v) {
  if (Instance()._isCDN != v) Instance()._isCDN = v;
}
void BackendSettings::SetIsDebug(bool v) {
  if (Instance()._isDebug != v) Instance()._isDebug = v;
}
void BackendSettings::SetIsEncrypting(bool v) {
  if (Instance()._isEncrypting != v) Instance()._isEncrypting = v;
}
void BackendSettings::SetScheme(SchemeType v) {
  if (Instance()._scheme != v) Instance()._scheme = v;
}
void BackendSettings::SetEnvironment(EnvironmentType v) {
  if (Instance()._environment != v) Instance()._environment = v;
}
void BackendSettings::SetTimeout(int32_t v) {
  // The same lower limit as in LoadFrom; a refused value leaves the current timeout in place.
  if (v < 1) {
    engine::Log::Error(engine::Format("backend settings: timeout {0} refused", v));
    return;
  }
  if (Instance()._timeout != v) Instance()._timeout = v;
}

const std::string& BackendSettings::Host(EnvironmentType env) {
  // A static empty string, so the returned reference stays valid for an environment outside the
  // table.
  static const std::string none;
  const auto i = static_cast<size_t>(env);
  return i < Instance().baseUrls.size() ? Instance().baseUrls[i] : none;
}

void BackendSettings::SetHost(EnvironmentType env, const std::string& host) {
  const auto i = static_cast<size_t>(env);
  // An environment outside the table is ignored without a log line.
  if (i < Instance().baseUrls.size()) Instance().baseUrls[i] = host;
}

void BackendSettings::SetCipher(const std::string& password, const std::string& salt) {
  Instance()._cipherPassword = password;
  Instance()._cipherSalt = salt;
}

// ---- VK ------------------------------------------------------------------------------------------------

std::string VkontakteSettings::Get(const std::string& name) const {
  if (access_token.empty()) return "";
  // The values sit behind the '#' as pairs joined by '&': in "page#access_token=ab&user_id=7" the
  // name "user_id" gives "7".
  const std::vector<std::string> parts = engine::Split(access_token, '#');
  if (parts.size() < 2 || parts[1].empty()) return "";
  for (const std::string& pair : engine::Split(parts[1], '&')) {
    if (pair.empty()) continue;
    const std::vector<std::string> kv = engine::Split(pair, '=');
    // A pair with an empty value is passed over, so the first filled one of that name wins. An
    // empty result means the name is absent or has no value.
    if (kv.size() >= 2 && !kv[1].empty() && kv[0] == name) return kv[1];
  }
  return "";
}
