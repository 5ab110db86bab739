#pragma once
// The static facade of the backend client. The client (the "Backend" scene object) comes into being on
// the facade's first use. Before an authenticated request (Call, AssignAccount) the facade renews a
// lapsed session by logging the previous identity in again; every request that arrives while that
// login is in flight waits for the same one. After Destroy the facade makes no new client and refuses
// every request.
#include <cstdint>
#include <string>

#include "data/backend/Backend.h"
#include "engine/scene/Object.h"

class BackendMgr {
 public:
  enum class SocialPlatform : int32_t { FB = 1, VK = 2, OK = 3, GC = 4, GPG = 5 };

  static constexpr const char* kLogoutWithoutLogin = "You need to log in before calling logout";
  static constexpr const char* kCallWithoutLogin = "You need to log in before calling the backend";
  static constexpr const char* kClientGone = "The backend client has been shut down";

  // The client; made on first use; null after Destroy.
  static Backend* backend();
  static bool IsConnected();
  static bool HadConnection();

  static void Login(SocialPlatform platform, const std::string& user, Backend::SuccessHandler ok = {},
                    Backend::FailureHandler fail = {});
  // Without a live session the client's identity and cookie are forgotten and the failure handler
  // gets kLogoutWithoutLogin.
  static void Logout(Backend::SuccessHandler ok = {}, Backend::FailureHandler fail = {});
  static void AssignAccount(SocialPlatform platform, const std::string& user, Backend::SuccessHandler ok = {},
                            Backend::FailureHandler fail = {});
  static void Call(const std::string& method, const std::string& json, Backend::SuccessHandler ok = {},
                   Backend::FailureHandler fail = {});
  static void CallGuest(const std::string& method, const std::string& json, Backend::SuccessHandler ok = {},
                        Backend::FailureHandler fail = {});
  static void CallPublic(const std::string& action, const std::string& params, Backend::SuccessHandler ok = {},
                         Backend::FailureHandler fail = {});
  static std::string CreateUrlProxy(const std::string& address);

  static void Destroy();
  static void EditorDestroy();

 private:
  static std::string PlatformText(SocialPlatform p);
  // Runs `op` in a live session, after the shared re-login in a lapsed one, or refuses.
  static void Authenticated(std::function<void()> op, const Backend::FailureHandler& fail);

  static inline engine::Ref<Backend> _instance;
  static inline bool deleted = false;
};
