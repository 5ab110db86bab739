/*
 * Forwards static calls to one lazily made Backend component and decides first whether a request
 * may go out. Requests that need a session pass through Authenticated, which runs them at once,
 * leaves them to a re-login or refuses them; login, guest and public calls go straight to the
 * client. _instance finds the client, and deleted stops backend() from making another after
 * Destroy. Refusals made here reach the failure handler before the facade call returns.
 */
#include "data/backend/BackendMgr.h"

#include "data/backend/BackendSettings.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Strings.h"

namespace {

// Whatever the handler throws stops here, so a refused request cannot throw into its caller; an
// empty handler is simply skipped.
void Refuse(const Backend::FailureHandler& fail, const char* text) {
  if (!fail) return;
  try {
    fail({text}, Backend::GetTimestamp());
  } catch (...) {
    engine::Log::Error("Backend: the failure handler threw");
  }
}

}  // namespace

Backend* BackendMgr::backend() {
  if (Backend* b = _instance.get()) return b;
  if (deleted) return nullptr;
  engine::GameObject* go = engine::GameObject::Create("Backend");
  Backend* b = go->AddComponent<Backend>();
  // Held before Init runs, so a facade call made from within Init finds this client and does not
  // make a second.
  _instance = b;
  b->Init();
  engine::Object::DontDestroyOnLoad(go);
  return b;
}

bool BackendMgr::IsConnected() {
  Backend* b = backend();
  return b && b->UserIsLoggedIn();
}

bool BackendMgr::HadConnection() {
  Backend* b = backend();
  return b && b->previousTimestamp != 0;
}

std::string BackendMgr::PlatformText(SocialPlatform p) { return std::to_string(static_cast<int32_t>(p)); }

void BackendMgr::Login(SocialPlatform platform, const std::string& user, Backend::SuccessHandler ok,
                       Backend::FailureHandler fail) {
  Backend* b = backend();
  if (!b) return Refuse(fail, kClientGone);
  b->Login(PlatformText(platform), user, std::move(ok), std::move(fail));
}

void BackendMgr::Logout(Backend::SuccessHandler ok, Backend::FailureHandler fail) {
  Backend* b = backend();
  if (!b) return Refuse(fail, kClientGone);
  if (b->UserIsLoggedIn()) return b->Logout(std::move(ok), std::move(fail));
  // A lapsed session is forgotten too, or a later call would log that identity in again.
  b->ForgetSession();
  Refuse(fail, kLogoutWithoutLogin);
}

void BackendMgr::Authenticated(std::function<void()> op, const Backend::FailureHandler& fail) {
  Backend* b = backend();
  if (!b) return Refuse(fail, kClientGone);
  if (b->UserIsLoggedIn()) return op();
  // A nonzero previous time stamp means there is an identity to log in again; op then waits for
  // that login.
  if (b->previousTimestamp != 0) return b->Relogin(std::move(op), fail);
  Refuse(fail, kCallWithoutLogin);
}

void BackendMgr::AssignAccount(SocialPlatform platform, const std::string& user, Backend::SuccessHandler ok,
                               Backend::FailureHandler fail) {
  // The operation may run in a later frame, so it captures copies and looks the client up again.
  // It reads _instance because backend() could make a new client without a session.
  Authenticated(
      [platform, user, ok, fail] {
        if (Backend* b = _instance.get()) b->AssignAccount(PlatformText(platform), user, ok, fail);
      },
      fail);
}

void BackendMgr::Call(const std::string& method, const std::string& json, Backend::SuccessHandler ok,
                      Backend::FailureHandler fail) {
  Authenticated(
      [method, json, ok, fail] {
        if (Backend* b = _instance.get()) b->Call(method, json, ok, fail);
      },
      fail);
}

void BackendMgr::CallGuest(const std::string& method, const std::string& json, Backend::SuccessHandler ok,
                           Backend::FailureHandler fail) {
  Backend* b = backend();
  if (!b) return Refuse(fail, kClientGone);
  b->CallGuest(method, json, std::move(ok), std::move(fail));
}

void BackendMgr::CallPublic(const std::string& action, const std::string& params, Backend::SuccessHandler ok,
                            Backend::FailureHandler fail) {
  Backend* b = backend();
  if (!b) return Refuse(fail, kClientGone);
  b->CallPublic(action, params, std::move(ok), std::move(fail));
}

std::string BackendMgr::CreateUrlProxy(const std::string& address) {
  std::string rest = engine::ReplaceAll(address, "https://", "");
  rest = engine::ReplaceAll(rest, "http://", "");
  return BackendSettings::BaseUrl() + "?action=proxy&r=" + engine::EscapeURL(rest);
}

void BackendMgr::Destroy() {
  // Set first, so that a facade call made during the teardown cannot make a new client.
  deleted = true;
  if (Backend* b = _instance.get()) engine::Object::DestroyImmediate(&b->gameObject());
  _instance.reset();
}

void BackendMgr::EditorDestroy() {
  if (Backend* b = _instance.get()) engine::Object::DestroyImmediate(&b->gameObject());
  _instance.reset();
  // Clears the mark that Destroy leaves, so the next use makes a new client.
  deleted = false;
}
