/*
 * Sends form posts to the game server, tracks the session and hands each outcome to a success or a
 * failure handler. The operations build a form and pass it with a completion to SendRequest, which
 * checks the address and starts RequestRoutine; that waits for the reply, stores its cookies,
 * parses it and runs the completion. Init must have derived the key before encrypted or guest
 * calls can go out. A generation counter, raised when the session is forgotten, lets a late
 * completion see that its session is gone. Relogin gathers callers that wait on one shared login.
 */
#include "data/backend/Backend.h"

#include <openssl/evp.h>  // the login digest

#include <algorithm>
#include <exception>

#include "data/backend/BackendProtocol.h"
#include "data/backend/BackendSettings.h"
#include "data/local/Base64.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "engine/util/Json.h"
#include "engine/util/Strings.h"

namespace {

constexpr const char* kHidden = "[hidden]";
constexpr const char* kUndecipherable = "can't decipher the reply";
constexpr const char* kLoggedOutMeanwhile = "logged out while the login was in flight";

// Form fields whose values never reach a log.
bool IsSecretField(std::string_view key) {
  // These fields carry call arguments, their enciphered form or values made from a secret. A new
  // form field of that sort has to be added here, or the debug line prints it.
  return key == "params" || key == "data" || key == "hashsum" || key == "sign";
}

// The form as the debug line shows it.
std::string RedactedForm(const engine::HttpForm& form) {
  std::string out;
  for (const auto& [k, v] : form.fields()) {
    if (!out.empty()) out += '&';
    out += engine::EscapeURL(k);
    out += '=';
    // The key stays readable and the value alone is replaced, so a login shows as
    // action=login&...&hashsum=[hidden]&v=... in the log.
    out += IsSecretField(k) ? std::string(kHidden) : engine::EscapeURL(v);
  }
  return out;
}

// Caller handlers run inside frame-loop completions: an exception stops at this line.
template <class F, class... A>
void SafeInvoke(const char* what, const F& f, A&&... args) {
  // An empty handler is allowed and means the caller does not care about that outcome.
  if (!f) return;
  try {
    f(std::forward<A>(args)...);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Backend: the ") + what + " handler threw: " + e.what());
  } catch (...) {
    engine::Log::Error(std::string("Backend: the ") + what + " handler threw");
  }
}

// Returns void so that a completion can write "return Fail(...)" and leave in one statement.
void Fail(const Backend::FailureHandler& fail, const std::vector<std::string>& feedback, uint32_t timestamp) {
  SafeInvoke("failure", fail, feedback, timestamp);
}
void Succeed(const Backend::SuccessHandler& ok, const std::string& response, uint32_t timestamp) {
  SafeInvoke("success", ok, response, timestamp);
}



}  // namespace

// ---- set-up -------------------------------------------------------------------------------------------

void Backend::Init() {
  // Both values are needed to derive the key. If either is empty, a key from an earlier Init is
  // dropped too, so the client never goes on with outdated settings; plain calls and logins do not
  // need the key.
  const std::string& password = BackendSettings::CipherPassword();
  const std::string& salt = BackendSettings::CipherSalt();
  if (password.empty() || salt.empty()) {
    key_.reset();
    _cipherPassword.clear();
    engine::Log::Warning(
        "Backend: no message cipher password or salt (BackendSettings, or CARDGAME_BACKEND_CIPHER_PASSWORD and "
        "CARDGAME_BACKEND_CIPHER_SALT); encrypted and guest calls are refused");
    return;
  }
  key_ = std::make_shared<const CipherKey>(Cipher::Derive(password, salt));
  _cipherPassword = password;
}

void Backend::OnDestroy() {
  // No handler runs after the client is gone: the routines end with it, the requests are dropped.
  auto inflight = std::move(inflight_);
  // The list is moved to a local first, so code that touches inflight_ during an Abort cannot
  // disturb the loop below. Waiting relogin callers are dropped without a call to either of their
  // handlers.
  inflight_.clear();
  for (auto& r : inflight) r->Abort();
  reloginWaiters_.clear();
  reloginInFlight_ = false;
}

// ---- operations ---------------------------------------------------------------------------------------

void Backend::Refuse(const std::string& why, const FailureHandler& fail) {
  // The failure handler runs before the refused operation returns, not in a later frame, so
  // callers must be ready to be called back from inside their own call.
  engine::Log::Error(why);
  Fail(fail, {why}, GetTimestamp());
}

void Backend::Login(const std::string& platform, const std::string& user, SuccessHandler ok, FailureHandler fail) {
  const std::string& secret = BackendSettings::SecretKey();
  if (secret.empty()) {
    Refuse("Backend: no shared secret is configured (BackendSettings \"secret\" or CARDGAME_BACKEND_SECRET); "
           "login refused",
           fail);
    return;
  }
  // In the editor the configured user replaces the one passed in. The hash, the form and
  // previousUser must use this same name, since the hash covers the name and Relogin later sends
  // previousUser.
  const std::string sent = engine::Application::isEditor() ? BackendSettings::UserEditor() : user;
  engine::HttpForm form;
  form.AddField("action", "login");
  form.AddField("user", sent);
  form.AddField("platform", platform);
  form.AddField("hashsum", MD5Sum(sent + secret));
  form.AddField("v", BackendSettings::Version());
  // The generation at the time of sending; ForgetSession raises the counter, so a difference in
  // the completion means a logout came in between.
  const uint64_t gen = generation_;
  SendRequest(form, [this, gen, platform, sent, ok = std::move(ok), fail = std::move(fail)](const Result& r) {
    if (!r.IsOk()) return Fail(fail, r.feedback, r.timestamp);
    // A login that the server accepted after a logout still counts as failed here; otherwise the
    // late reply would bring back the identity that was just forgotten.
    if (gen != generation_) return Fail(fail, {kLoggedOutMeanwhile}, GetTimestamp());
    _isLogged = true;
    previousUser = sent;
    previousPlatform = platform;
    // The local clock is stored, not the reply's timestamp, because UserIsLoggedIn measures the
    // elapsed time against the local clock.
    previousTimestamp = GetTimestamp();
    Succeed(ok, r.response, r.timestamp);
  });
}

// Takes the same path as Login with another action, but leaves _isLogged as it was: on success it
// changes the remembered identity, which the next Relogin uses, and restarts the lifetime.
void Backend::AssignAccount(const std::string& platform, const std::string& user, SuccessHandler ok,
                            FailureHandler fail) {
  const std::string& secret = BackendSettings::SecretKey();
  if (secret.empty()) {
    Refuse("Backend: no shared secret is configured (BackendSettings \"secret\" or CARDGAME_BACKEND_SECRET); "
           "account assignment refused",
           fail);
    return;
  }
  engine::HttpForm form;
  form.AddField("action", "assign-account");
  form.AddField("user", user);
  form.AddField("platform", platform);
  form.AddField("hashsum", MD5Sum(user + secret));
  form.AddField("v", BackendSettings::Version());
  const uint64_t gen = generation_;
  SendRequest(form, [this, gen, platform, user, ok = std::move(ok), fail = std::move(fail)](const Result& r) {
    if (!r.IsOk()) return Fail(fail, r.feedback, r.timestamp);
    if (gen != generation_) return Fail(fail, {kLoggedOutMeanwhile}, GetTimestamp());
    previousUser = user;
    previousPlatform = platform;
    previousTimestamp = GetTimestamp();
    Succeed(ok, r.response, r.timestamp);
  });
}

void Backend::Logout(SuccessHandler ok, FailureHandler fail) {
  engine::HttpForm form;
  form.AddField("action", "logout");
  // The request carries the session's cookie; the client forgets the session at once, whatever the
  // server answers, so nothing logs this identity in again.
  SendRequest(form, [ok = std::move(ok), fail = std::move(fail)](const Result& r) {
    if (!r.IsOk()) return Fail(fail, r.feedback, r.timestamp);
    Succeed(ok, r.response, r.timestamp);
  });
  // Must come after SendRequest, which reads the cookies into the request header before it
  // returns. Cleared earlier, the logout would go out without the session it is meant to end.
  ForgetSession();
}

void Backend::ForgetSession() {
  // Makes login and assignment replies still under way fail, and keeps cookies from requests
  // started under the old number out of the new session.
  ++generation_;
  _isLogged = false;
  previousTimestamp = 0;
  previousUser.clear();
  previousPlatform.clear();
  cookies_.clear();
  cookieUrl_.clear();
}

void Backend::Call(const std::string& method, const std::string& json, SuccessHandler ok, FailureHandler fail) {
  const bool encrypting = BackendSettings::IsEncrypting();
  engine::HttpForm form;
  form.AddField("method", method);
  form.AddField("v", BackendSettings::Version());
  if (encrypting) {
    std::string data, error;
    // With encryption switched on, a missing key or a failed encryption refuses the call; it never
    // falls back to sending the plain params.
    if (!key_ || !Encrypt(json, data, error)) {
      Refuse("Backend: no message cipher is configured; encrypted call refused", fail);
      return;
    }
    form.AddField("action", "backend-encrypt");
    form.AddField("data", data);
  } else {
    form.AddField("action", "backend");
    form.AddField("params", json);
  }
  const uint64_t gen = generation_;
  SendRequest(form, [this, gen, encrypting, method, ok = std::move(ok), fail = std::move(fail)](const Result& r) {
    if (!r.IsOk()) return Fail(fail, r.feedback, r.timestamp);
    // Each successful call restarts the session's lifetime. After a logout the reply is still
    // delivered to its caller, but must not touch the new session's time.
    if (gen == generation_) previousTimestamp = GetTimestamp();
    std::string text = r.response;
    if (encrypting) {
      std::string error;
      if (!Decrypt(r.response, text, error)) {
        engine::Log::Error("Backend: can't decipher the reply of method [" + method + "]: " + error);
        return Fail(fail, {kUndecipherable}, r.timestamp);
      }
    }
    // Entities are decoded after deciphering, as they are part of the plain text and cannot be
    // seen in the enciphered reply.
    Succeed(ok, DecodeHtmlEntities(text), r.timestamp);
  });
}

// Uses the cipher whatever IsEncrypting says, for the request and the reply alike, and neither
// reads nor renews the login state.
void Backend::CallGuest(const std::string& method, const std::string& json, SuccessHandler ok, FailureHandler fail) {
  std::string data, sign, error;
  if (!key_ || !Encrypt(json, data, error) || !Encrypt(_cipherPassword, sign, error)) {
    Refuse("Backend: no message cipher is configured; guest call refused", fail);
    return;
  }
  engine::HttpForm form;
  form.AddField("action", "backend-guest");
  form.AddField("method", method);
  form.AddField("data", data);
  form.AddField("sign", sign);
  form.AddField("v", BackendSettings::Version());
  SendRequest(form, [this, method, ok = std::move(ok), fail = std::move(fail)](const Result& r) {
    if (!r.IsOk()) return Fail(fail, r.feedback, r.timestamp);
    std::string text, err;
    if (!Decrypt(r.response, text, err)) {
      engine::Log::Error("Backend: can't decipher the reply of guest method [" + method + "]: " + err);
      return Fail(fail, {kUndecipherable}, r.timestamp);
    }
    Succeed(ok, DecodeHtmlEntities(text), r.timestamp);
  });
}

// Params go out as given, and the response reaches the handler without deciphering or entity
// decoding, unlike in Call.
void Backend::CallPublic(const std::string& action, const std::string& params, SuccessHandler ok,
                         FailureHandler fail) {
  engine::HttpForm form;
  form.AddField("action", action);
  form.AddField("params", params);
  SendRequest(form, [ok = std::move(ok), fail = std::move(fail)](const Result& r) {
    if (!r.IsOk()) return Fail(fail, r.feedback, r.timestamp);
    Succeed(ok, r.response, r.timestamp);
  });
}

void Backend::Relogin(std::function<void()> then, FailureHandler fail) {
  // The caller is queued before the flag is checked, so one that arrives during a login joins it:
  // three calls that find the session expired cause one login, and its reply answers all three in
  // order.
  reloginWaiters_.push_back({std::move(then), std::move(fail)});
  if (reloginInFlight_) return;
  // Set before Login, because Login can refuse at once and run the failure handler, which clears
  // the flag. Set afterwards, it would stay true and later callers would wait forever.
  reloginInFlight_ = true;
  // Empties the queue and clears the flag before any waiter runs. A waiter that calls Relogin
  // again therefore starts a fresh login instead of joining the one that has just ended.
  auto takeWaiters = [this] {
    std::vector<Waiter> w = std::move(reloginWaiters_);
    reloginWaiters_.clear();
    reloginInFlight_ = false;
    return w;
  };
  Login(
      previousPlatform, previousUser,
      [takeWaiters](const std::string&, uint32_t) {
        for (Waiter& w : takeWaiters()) SafeInvoke("call", w.then);
      },
      [takeWaiters](const std::vector<std::string>& feedback, uint32_t timestamp) {
        for (Waiter& w : takeWaiters()) Fail(w.fail, feedback, timestamp);
      });
}

// ---- the request routine ---------------------------------------------------------------------------

bool Backend::SendRequest(const engine::HttpForm& form, ResultCallback done) {
  // Returns false if the address is refused, but the completion has then already run with an error
  // result, so callers need not check the return value to report the failure.
  const std::string url = BackendSettings::BaseUrl();
  engine::Log::Info(url);
  std::string why;
  if (!IsAllowedAddress(url, why)) {
    const std::string text = "Backend: request to [" + url + "] refused: " + why;
    engine::Log::Error(text);
    Result r;
    r.status_code = static_cast<int32_t>(ResultStatus::CMD_ERROR);
    r.timestamp = GetTimestamp();
    r.feedback = {text};
    try {
      if (done) done(r);
    } catch (...) {
      engine::Log::Error("Backend: a completion threw");
    }
    return false;
  }
  auto request = engine::HttpRequest::Post(url, form);
  request->timeoutSeconds = BackendSettings::Timeout();
  request->maxResponseBytes = kMaxReplyBytes;
  // Cookies go back only to the exact address they came from; after a change of the base address
  // the request carries none.
  if (cookieUrl_ == url) {
    const std::string cookie = CookieHeader();
    if (!cookie.empty()) request->SetRequestHeader("Cookie", cookie);
  }
  if (BackendSettings::IsDebug()) engine::Log::Info(engine::Format("[Backend] => {0}?{1}", url, RedactedForm(form)));
  StartRoutine(RequestRoutine(std::move(request), std::move(done)));
  return true;
}

// The request and the completion are taken by value so that they live in the coroutine's frame;
// SendRequest has returned long before the reply arrives.
engine::Routine Backend::RequestRoutine(std::shared_ptr<engine::HttpRequest> request, ResultCallback done) {
  const uint64_t gen = generation_;
  // Listed while in flight so that OnDestroy can abort it, and removed as soon as the wait ends,
  // before the completion runs.
  inflight_.push_back(request);
  engine::WaitFor wait{request->Send()};
  co_await wait;
  inflight_.erase(std::remove(inflight_.begin(), inflight_.end(), request), inflight_.end());

  Result r;
  if (request->transportError() || request->httpError()) {
    r = NotAvailable(request->errorText());
  } else {
    // A reply to a request from before a logout must not put its session cookies back.
    if (gen == generation_) {
      // The stored cookies belong to one address. The first reply from another one empties the
      // store, so cookies of two servers never mix.
      if (cookieUrl_ != request->url()) {
        cookies_.clear();
        cookieUrl_ = request->url();
      }
      TakeCookies(*request);
    }
    if (request->status() == 200) {
      std::string reason;
      if (!BackendProtocol::ParseReply(request->body(), r, reason)) {
        // The body itself stays out of the log.
        engine::Log::Error(engine::Format("can't parse [{0}], error:{1}",
                                          engine::Format("a reply of {0} bytes", request->body().size()), reason));
      }
    } else {
      r = NotAvailable(engine::Format("HTTP status {0}", request->status()));
    }
  }
  LogResponse(r);
  request.reset();
  try {
    if (done) done(r);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Backend: a completion threw: ") + e.what());
  } catch (...) {
    engine::Log::Error("Backend: a completion threw");
  }
}

// Gives transport and HTTP failures the same shape as a parsed reply, with the local time as
// timestamp, so completions handle both through one IsOk check.
Backend::Result Backend::NotAvailable(const std::string& errorText) const {
  Result r;
  r.status_code = static_cast<int32_t>(ResultStatus::CMD_ERROR);
  r.timestamp = GetTimestamp();
  r.feedback = {errorText};
  engine::Log::Warning("Backend: the server is not available: " + errorText);
  return r;
}

void Backend::LogResponse(const Result& r) {
  if (!BackendSettings::IsDebug()) return;
  // The reply's texts stay out: only its shape.
  engine::Log::Info(engine::Format("[Backend] <= status_code={0} timestamp={1} feedback={2} texts response={3} bytes",
                                   r.status_code, r.timestamp, r.feedback.size(), r.response.size()));
}

// ---- session, cookies, addresses -------------------------------------------------------------------

bool Backend::UserIsLoggedIn() const {
  // The subtraction is unsigned and wraps: with 1000 stored and the clock set back to 990 it gives
  // 4294967286, which exceeds any ordinary lifetime, so the session counts as expired. Widening to
  // 64 bits keeps that value from turning negative in the comparison.
  const uint32_t elapsed = GetTimestamp() - previousTimestamp;  // a clock set back gives a huge value
  return _isLogged && static_cast<int64_t>(elapsed) < static_cast<int64_t>(BackendSettings::Lifetime());
}

uint32_t Backend::GetTimestamp() { return static_cast<uint32_t>(engine::SystemClock::NowUtcSeconds()); }

void Backend::TakeCookies(const engine::HttpRequest& reply) {
  for (const auto& [header, value] : reply.responseHeaders()) {
    // HTTP header names are case-insensitive, and a reply may carry several Set-Cookie headers, so
    // the loop goes through the whole list.
    if (!engine::EqualsIgnoreCaseAscii(header, "Set-Cookie")) continue;
    BackendProtocol::CookiePair c;
    if (!BackendProtocol::ParseSetCookie(value, c)) {
      engine::Log::Warning("Backend: a cookie outside the cookie syntax was dropped");
      continue;
    }
    // Only the pair is kept; the attributes are never sent back.
    auto it = std::find_if(cookies_.begin(), cookies_.end(), [&](const auto& p) { return p.first == c.name; });
    // An expired cookie is the server's way of deleting it; if the name is not stored there is
    // nothing to do.
    if (c.expired) {
      if (it != cookies_.end()) cookies_.erase(it);
    } else if (it != cookies_.end()) {
      it->second = c.value;
    } else if (cookies_.size() < kMaxCookies) {
      cookies_.emplace_back(c.name, c.value);
    }
  }
}

std::string Backend::CookieHeader() const {
  std::string out;
  for (const auto& [n, v] : cookies_) {
    // The separator goes between pairs, so two cookies give "a=1; b=2"; an empty store gives an
    // empty string, and SendRequest then sets no header.
    if (!out.empty()) out += "; ";
    out += n + "=" + v;
  }
  return out;
}

bool Backend::IsAllowedAddress(const std::string& url, std::string& why) {
  return BackendProtocol::IsAllowedAddress(url, why);
}

// ---- cipher and texts ---------------------------------------------------------------------------------

bool Backend::Encrypt(std::string_view text, std::string& out, std::string& error) const {
  if (!key_) {
    error = "the message cipher is not configured";
    return false;
  }
  std::string bytes;
  if (!Cipher::RunAesCbc(true, *key_, text, bytes, error)) return false;
  // The cipher yields raw bytes; Base64 turns them into text that fits a form field. Decrypt
  // undoes the two steps in reverse order.
  out = Base64::Encode(bytes);
  return true;
}

bool Backend::Decrypt(std::string_view text, std::string& out, std::string& error) const {
  if (!key_) {
    error = "the message cipher is not configured";
    return false;
  }
  std::string bytes;
  if (!Base64::Decode(text, bytes, error)) return false;
  if (!Cipher::RunAesCbc(false, *key_, bytes, out, error)) return false;
  // Removes a leading UTF-8 byte order mark, which is not part of the message and would trip a
  // strict JSON parser.
  if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
  return true;
}

std::string Backend::MD5Sum(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A failed digest gives an empty string, not an error, so the caller cannot tell why the hash is
  // missing.
  if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1) return "";
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    // High half first, then low: the byte 0x3c becomes "3c". The 16 bytes of an MD5 digest give 32
    // lowercase characters.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string Backend::EncodeSpecialChars(std::string_view text) { return BackendProtocol::EncodeSpecialChars(text); }

std::string Backend::DecodeHtmlEntities(std::string_view text) { return BackendProtocol::DecodeHtmlEntities(text); }
