#pragma once
// The backend client: form posts to the configured server (BackendSettings) and the JSON reply record.
// One component on the scene object "Backend" (kept across scene loads), reached through BackendMgr.
//
// Wire format (kept for compatibility with the server): login and account binding send `hashsum`, the
// MD5 of the user followed by the shared secret; guest calls send `sign`, the cipher password
// enciphered with the message cipher, the same text for every call. Both are weak by design (an
// unsalted digest and a static signature) and exist only because the server expects them.
//
// Safety rules of this client:
// - no secret is built in: the shared secret and the cipher password and salt come from the settings
//   asset or the environment; without them login (secret) and encrypted calls (cipher) are refused
//   before anything is sent;
// - only https is spoken, except plain http to the loopback address (tests, a local server);
// - replies are capped (kMaxReplyBytes) and a larger one is refused;
// - cookies: only the name=value pairs of Set-Cookie are kept and sent back, never their attributes;
// - logs never carry `params`, `data`, `hashsum`, `sign`, the cookie or a reply body, debug or not;
// - logout forgets the identity, the session time stamp and the cookie on the client at once, and
//   replies to requests made before it no longer change the session;
// - a reply that cannot be read or deciphered goes to the failure handler; handlers never throw out.
//
// Main thread only: requests complete in routines of this component, in a later frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/backend/BackendProtocol.h"
#include "data/local/Cipher.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Behaviour.h"

class Backend : public engine::Behaviour {
 public:
  // The largest reply body taken.
  static constexpr size_t kMaxReplyBytes = 4u << 20;
  // Cookies kept at most, and the longest name=value pair kept.
  static constexpr size_t kMaxCookies = 16;

  enum class ResultStatus : int32_t { NONE = 0, CMD_OK = 1, CMD_ERROR = 2, CMD_DENIED = 3 };

  using Result = BackendResult;
  using ResultCallback = std::function<void(const Result&)>;
  using SuccessHandler = std::function<void(const std::string& response, uint32_t timestamp)>;
  using FailureHandler = std::function<void(const std::vector<std::string>& feedback, uint32_t timestamp)>;

  // The five characters translated to and from entities, in translation order.
  static constexpr const auto& specialChars = BackendProtocol::kSpecialChars;

  // Derives the message cipher's key from the settings (left unset, and logged, without them).
  void Init();
  void OnDestroy() override;

  void Login(const std::string& platform, const std::string& user, SuccessHandler ok = {}, FailureHandler fail = {});
  void AssignAccount(const std::string& platform, const std::string& user, SuccessHandler ok = {},
                     FailureHandler fail = {});
  void Logout(SuccessHandler ok = {}, FailureHandler fail = {});
  void Call(const std::string& method, const std::string& json, SuccessHandler ok = {}, FailureHandler fail = {});
  void CallGuest(const std::string& method, const std::string& json, SuccessHandler ok = {}, FailureHandler fail = {});
  void CallPublic(const std::string& action, const std::string& params, SuccessHandler ok = {},
                  FailureHandler fail = {});
  // Starts one request for a ready form; false (and `done` not called) when the address is refused.
  bool SendRequest(const engine::HttpForm& form, ResultCallback done);

  // Logs the previous identity in again once for every caller waiting on it: callers that arrive while
  // that login is in flight join it. On success each `then` runs, on failure each `fail` gets the
  // login's feedback.
  void Relogin(std::function<void()> then, FailureHandler fail);
  // Forgets the session on the client: identity, time stamp, cookie; replies in flight no longer
  // change it.
  void ForgetSession();

  bool UserIsLoggedIn() const;
  static uint32_t GetTimestamp();

  bool Encrypt(std::string_view text, std::string& out, std::string& error) const;
  bool Decrypt(std::string_view text, std::string& out, std::string& error) const;
  bool HasCipher() const { return key_ != nullptr; }
  static std::string MD5Sum(std::string_view text);
  static std::string EncodeSpecialChars(std::string_view text);
  // One pass over the text: "&amp;lt;" gives "&lt;".
  static std::string DecodeHtmlEntities(std::string_view text);

  // The address rule: https anywhere, http only to the loopback address. False with the reason.
  static bool IsAllowedAddress(const std::string& url, std::string& why);
  // Keeps the name=value pairs of every Set-Cookie header of a reply (a pair with Max-Age <= 0 is dropped).
  void TakeCookies(const engine::HttpRequest& reply);
  // The Cookie header value sent with each request; empty when there is none.
  std::string CookieHeader() const;

  bool isLogged() const { return _isLogged; }
  size_t requestsInFlight() const { return inflight_.size(); }

  uint32_t previousTimestamp = 0;
  std::string previousPlatform;
  std::string previousUser;

 private:
  engine::Routine RequestRoutine(std::shared_ptr<engine::HttpRequest> request, ResultCallback done);
  Result NotAvailable(const std::string& errorText) const;
  static void LogResponse(const Result& r);
  // Refusal before anything is sent: logged, and the failure handler gets the reason.
  static void Refuse(const std::string& why, const FailureHandler& fail);

  std::vector<std::pair<std::string, std::string>> cookies_;
  std::string cookieUrl_;  // the server address the cookies came from
  bool _isLogged = false;
  std::shared_ptr<const CipherKey> key_;
  std::string _cipherPassword;
  uint64_t generation_ = 0;  // moves on at every logout
  std::vector<std::shared_ptr<engine::HttpRequest>> inflight_;
  struct Waiter {
    std::function<void()> then;
    FailureHandler fail;
  };
  std::vector<Waiter> reloginWaiters_;
  bool reloginInFlight_ = false;
};
