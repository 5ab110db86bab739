// The backend settings: defaults without the asset, the shipped asset holding no secret, the environment
// over the file, the server address of each environment, and the VK redirect reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/backend/BackendSettings.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// These variables take precedence over the asset, so a value left in the developer's shell would
// change the results. They are removed before and after each test, and a new variable that a test
// sets belongs in this list too.
const char* const kEnv[] = {"CARDGAME_BACKEND_SECRET",          "CARDGAME_BACKEND_CIPHER_PASSWORD",
                            "CARDGAME_BACKEND_CIPHER_SALT",     "CARDGAME_BACKEND_TOKEN_EDITOR",
                            "CARDGAME_BACKEND_HOST_PRODUCTION", "CARDGAME_BACKEND_HOST_STAGING_INTERNAL",
                            "CARDGAME_BACKEND_HOST_STAGING_EXTERNAL"};

// The settings are static and outlive a test, so TearDown resets them along with the variables and
// the temporary file.
class BackendSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* e : kEnv) ::unsetenv(e);
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    file = fs::temp_directory_path() / ("backend_settings_" + std::to_string(::getpid()) + ".json");
  }
  void TearDown() override {
    for (const char* e : kEnv) ::unsetenv(e);
    BackendSettings::ResetForTests();
    std::error_code ec;
    // The overload with an error code does not throw when the file is missing, as it is after a
    // test that never called Write.
    fs::remove(file, ec);
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before LoadAsset opens it.
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  fs::path file;
};

// A missing asset is an accepted state and logs no error. The values below are the built-in ones,
// and the secret and the token stay empty instead of getting a made-up default.
TEST_F(BackendSettingsTest, WithoutTheAssetTheDefaultsServe) {
  engine::LogCapture cap;
  BackendSettings::LoadAsset("/nonexistent/BackendSettings.json");
  EXPECT_TRUE(cap.Errors().empty());
  EXPECT_EQ(BackendSettings::Version(), "1.0.7");
  EXPECT_EQ(BackendSettings::Timeout(), 10);
  EXPECT_EQ(BackendSettings::Lifetime(), 1440);
  EXPECT_EQ(BackendSettings::Scheme(), SchemeType::https);
  EXPECT_EQ(BackendSettings::Environment(), EnvironmentType::Production);
  EXPECT_FALSE(BackendSettings::IsDebug());
  EXPECT_FALSE(BackendSettings::IsEncrypting());
  EXPECT_EQ(BackendSettings::UserEditor(), "guest");
  EXPECT_TRUE(BackendSettings::SecretKey().empty());
  EXPECT_TRUE(BackendSettings::TokenEditor().empty());
}

TEST_F(BackendSettingsTest, TheShippedAssetHoldsNoSecretAndTheEnvironmentOverridesTheFile) {
  // This reads the real asset from the source tree, so putting a key, a password, a token or a
  // host into it makes the test fail.
  BackendSettings::LoadAsset(std::string(CARDGAME_SOURCE_DIR) + "/resources/" + BackendSettings::kAssetFile);
  EXPECT_TRUE(BackendSettings::SecretKey().empty());
  EXPECT_TRUE(BackendSettings::CipherPassword().empty());
  EXPECT_TRUE(BackendSettings::CipherSalt().empty());
  EXPECT_TRUE(BackendSettings::TokenEditor().empty());
  for (EnvironmentType e : {EnvironmentType::Production, EnvironmentType::StagingInternal, EnvironmentType::StagingExternal})
    EXPECT_TRUE(BackendSettings::Host(e).empty());
  EXPECT_EQ(BackendSettings::Version(), "1.0.7");

  Write(R"({"secret":"file-secret","cipherPassword":"file-pw","cipherSalt":"file-salt","scheme":"http",
            "environment":"StagingExternal","hosts":{"StagingExternal":"stage.example.org"},"timeout":25,
            "lifetime":600,"isDebug":true})");
  ::setenv("CARDGAME_BACKEND_SECRET", "env-secret", 1);
  ::setenv("CARDGAME_BACKEND_CIPHER_SALT", "env-salt", 1);
  ::setenv("CARDGAME_BACKEND_HOST_STAGING_EXTERNAL", "env.example.org", 1);
  // The variables are set before the load. Precedence works value by value: the secret, the salt
  // and the host come from the environment, while the password has no variable set and keeps the
  // file's text.
  BackendSettings::LoadAsset(file.string());
  EXPECT_EQ(BackendSettings::SecretKey(), "env-secret");
  EXPECT_EQ(BackendSettings::CipherPassword(), "file-pw");
  EXPECT_EQ(BackendSettings::CipherSalt(), "env-salt");
  EXPECT_EQ(BackendSettings::Timeout(), 25);
  EXPECT_EQ(BackendSettings::Lifetime(), 600);
  EXPECT_TRUE(BackendSettings::IsDebug());
  // Built from three sources: the scheme http and the environment StagingExternal from the file,
  // the host from the variable. Plain http on staging adds port 11080.
  EXPECT_EQ(BackendSettings::BaseUrl(), "http://env.example.org:11080/web/");
}

TEST_F(BackendSettingsTest, ABrokenAssetOrABadTimeoutIsLoggedAndTheDefaultsServe) {
  // The object is cut off after a complete secret entry. The parse must fail as a whole, without
  // keeping the value already read.
  Write("{\"secret\": \"s3cr3t-in-a-broken-file\", ");
  {
    engine::LogCapture cap;
    BackendSettings::LoadAsset(file.string());
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(cap.Errors()[0].find("s3cr3t"), std::string::npos) << "the text stays out of the log";
    EXPECT_TRUE(BackendSettings::SecretKey().empty());
  }
  // The JSON is valid, but no value can be used: a timeout of 0, an unknown scheme, and a number
  // where a name belongs. Each setting keeps its default, and the load logs two errors in all.
  Write(R"({"timeout":0,"scheme":"gopher","environment":7})");
  engine::LogCapture cap;
  BackendSettings::LoadAsset(file.string());
  EXPECT_EQ(BackendSettings::Timeout(), 10);
  EXPECT_EQ(BackendSettings::Scheme(), SchemeType::https);
  EXPECT_EQ(BackendSettings::Environment(), EnvironmentType::Production);
  EXPECT_EQ(cap.Errors().size(), 2u);
  // The setter keeps to the same range as the file: a negative timeout is refused and the earlier
  // 10 stays.
  BackendSettings::SetTimeout(-3);
  EXPECT_EQ(BackendSettings::Timeout(), 10);
}

TEST_F(BackendSettingsTest, TheServerAddressOfEachEnvironment) {
  BackendSettings::LoadAsset("/nonexistent/BackendSettings.json");
  // Hosts are stored per environment, so all three can be set up front, and the loop then only
  // switches between them.
  BackendSettings::SetHost(EnvironmentType::Production, "api.example.org");
  BackendSettings::SetHost(EnvironmentType::StagingInternal, "192.168.1.20");
  BackendSettings::SetHost(EnvironmentType::StagingExternal, "stage.example.org");
  struct Case {
    EnvironmentType env;
    SchemeType scheme;
    const char* url;
  };
  // Production has no port under either scheme. Both staging environments add 11080 for http and
  // 11443 for https.
  const Case cases[] = {
      {EnvironmentType::Production, SchemeType::https, "https://api.example.org/web/"},
      {EnvironmentType::Production, SchemeType::http, "http://api.example.org/web/"},  // never a port
      {EnvironmentType::StagingExternal, SchemeType::http, "http://stage.example.org:11080/web/"},
      {EnvironmentType::StagingExternal, SchemeType::https, "https://stage.example.org:11443/web/"},
      {EnvironmentType::StagingInternal, SchemeType::https, "https://192.168.1.20:11443/web/"},
  };
  for (const Case& c : cases) {
    BackendSettings::SetEnvironment(c.env);
    BackendSettings::SetScheme(c.scheme);
    // The address is put together from the current environment and scheme at each call, so
    // changing either one takes effect at once.
    EXPECT_EQ(BackendSettings::BaseUrl(), c.url);
    EXPECT_EQ(BackendSettings::SchemeName(), c.scheme == SchemeType::https ? "https" : "http");
  }
}

TEST(VkontakteSettings, GetReadsTheFragmentOfTheRedirect) {
  // Get takes the text after the first "#", splits it at "&" and each piece at "=", and returns
  // the first non-empty value under the exact name. In the fourth row access_token does not match,
  // the first user_id is empty and is passed over, and the second gives 7.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"https://example.org/blank.html?user_id=3", ""},               // no fragment
      {"https://example.org/blank.html#", ""},                        // empty fragment
      {"x#access_token=abc&user_id=&user_id=7", "7"},                 // an empty value is skipped
      {"x#user_id=5=6", "5"},                                         // the text between the first two "="
      {"x#a=1&&user_id=9#user_id=8", "9"},                            // only the piece after the first "#"
      {"x#USER_ID=1", ""},                                            // the name counts exactly
  };
  for (auto [token, expected] : cases) {
    VkontakteSettings vk;
    vk.access_token = token;
    EXPECT_EQ(vk.Get("user_id"), expected) << token;
  }
  VkontakteSettings vk;
  // Both getters read the same stored redirect: the token from its access_token entry and the user
  // from user_id.
  vk.access_token = "x#access_token=tok&user_id=42";
  EXPECT_EQ(vk.GetTokenEditor(), "tok");
  EXPECT_EQ(vk.GetUserEditor(), "42");
  EXPECT_TRUE(VkontakteSettings().access_token.empty());
}

}  // namespace
