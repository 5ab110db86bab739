/*
 * Runs HTTP transfers through one libcurl multi handle shared by all requests. Send fills an easy
 * handle with the request's settings and hands it to HttpClient::Start, which files the request in
 * a map of active transfers. From then on Poll moves the transfers, curl's callbacks fill the
 * headers and body of the request, and Complete turns curl's result into its final state before
 * waiters are told. Curl holds raw pointers into the request, so the map's shared reference keeps
 * it alive until its handle has left the multi handle. There are no locks: everything must run on
 * one thread.
 */
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneChanges.h"
#include "engine/util/Strings.h"

namespace engine {

namespace {

struct ClientState {
  CURLM* multi = nullptr;
  // Keyed by easy handle because curl reports a finished transfer by that handle. The value is an
  // owning reference, so a caller may drop its own pointer while the transfer runs.
  std::map<CURL*, std::shared_ptr<HttpRequest>> active;
};

// Never freed: requests may still be referenced by other statics at exit.
ClientState& State() {
  static auto* s = new ClientState();
  return *s;
}

CURLM* Multi() {
  ClientState& s = State();
  // Created on first use, so a program that sends nothing never initialises curl here.
  if (s.multi == nullptr) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s.multi = curl_multi_init();
  }
  return s.multi;
}

// Bytes from 128 up fail every range, so a multi-byte UTF-8 character is escaped byte by byte.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

void PercentEncode(std::string& out, unsigned char c) {
  static const char* kHex = "0123456789ABCDEF";
  out += '%';
  // The high half comes first: byte 0xE9 gives digits 14 and 9, so "%E9". The parameter is
  // unsigned because a negative char would index outside the table.
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Form encoding: spaces become "+", the rest as in a query value (and "*" stays, as browsers do).
std::string FormEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (Unreserved(c) || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      PercentEncode(out, c);
    }
  }
  return out;
}

}  // namespace

std::string EscapeURL(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      PercentEncode(out, c);
    }
  }
  return out;
}

void HttpForm::AddField(std::string key, std::string value) { fields_.emplace_back(std::move(key), std::move(value)); }

std::string HttpForm::Encode() const {
  std::string out;
  for (const auto& [k, v] : fields_) {
    // Every pair writes at least "=", so out is empty only before the first field, even if that
    // field has an empty key and value.
    if (!out.empty()) out += '&';
    out += FormEncode(k);
    out += '=';
    out += FormEncode(v);
  }
  return out;
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, const HttpForm& form) {
  auto r = std::make_shared<HttpRequest>("POST", std::move(url), form.Encode());
  // The form was encoded above, so later changes to it don't reach this request. A caller can
  // still replace this header before Send.
  r->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  return r;
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  return std::make_shared<HttpRequest>("GET", std::move(url), std::string());
}

HttpRequest::HttpRequest(std::string method, std::string url, std::string body)
    : method_(std::move(method)), url_(std::move(url)), body_(std::move(body)) {}

// The easy handle goes before the header list, because curl keeps a pointer to the list instead of
// copying it. After a normal finish or an abort easy_ is already null and just the list is left.
HttpRequest::~HttpRequest() {
  if (easy_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (headerList_ != nullptr) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

// A repeated name replaces the value but keeps the first spelling and position. Headers are copied
// to curl in Send, so changes after that have no effect.
void HttpRequest::SetRequestHeader(std::string name, std::string value) {
  for (auto& [n, v] : requestHeaders_) {
    if (EqualsIgnoreCaseAscii(n, name)) {
      v = std::move(value);
      return;
    }
  }
  requestHeaders_.emplace_back(std::move(name), std::move(value));
}

// Returns nullopt for an absent header but an empty string for one sent without a value. Two
// headers with values "a" and "b" give "a, b".
std::optional<std::string> HttpRequest::GetResponseHeader(std::string_view name) const {
  std::optional<std::string> out;
  for (const auto& [n, v] : responseHeaders_) {
    if (!EqualsIgnoreCaseAscii(n, name)) continue;
    if (out) {
      *out += ", " + v;
    } else {
      out = v;
    }
  }
  return out;
}

namespace {
// Curl calls this once per header line; the data has no terminating zero, hence the explicit
// length. Returning anything but the full byte count would make curl fail the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::pair<std::string*, std::vector<std::pair<std::string, std::string>>*>*>(user);
  std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    // A new reply (after an interim one): its headers replace what came before.
    *headers->first = std::string(Trim(line));
    // Splitting at the first colon keeps later colons in the value. The blank line that ends the
    // headers has no colon and is skipped.
    headers->second->clear();
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
    headers->second->emplace_back(std::string(Trim(line.substr(0, colon))),
                                  std::string(Trim(line.substr(colon + 1))));
  }
  return size * count;
}
}  // namespace

std::shared_ptr<AsyncOperation> HttpRequest::Send() {
  std::shared_ptr<HttpRequest> self = shared_from_this();
  if (sent_) {
    Log::Warning("HttpRequest: already sent");
    return self;
  }
  sent_ = true;
  CURL* e = curl_easy_init();
  Multi();
  if (e == nullptr) {
    transportError_ = true;
    errorText_ = "can't create a transfer";
    MarkDone();
    return self;
  }
  easy_ = e;
  // A member rather than a local, because curl uses its address during later polls, long after
  // Send has returned.
  headerSink_ = {&statusLine_, &responseHeaders_};
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Curl writes into this buffer during the transfer, so it too lives in the request.
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "cardgame/" CARDGAME_VERSION);
  if (timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
  if (method_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // Curl doesn't copy the body: body_ must stay unchanged until the transfer ends. The explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.data());
  }
  curl_slist* list = nullptr;
  // No "Expect: 100-continue" round trip before the body.
  list = curl_slist_append(list, "Expect:");
  // curl_slist_append copies the text, so the temporary string may die at once.
  for (const auto& [n, v] : requestHeaders_) list = curl_slist_append(list, (n + ": " + v).c_str());
  headerList_ = list;
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::OnBodyChunk);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // A reply that announces a larger body is refused before any of it is read.
  if (maxResponseBytes > 0)
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &headerSink_);
  // On failure the request completes inside Send, so a caller can get back an operation that is
  // already done.
  if (!HttpClient::Start(self)) {
    transportError_ = true;
    errorText_ = "can't start the transfer";
    MarkDone();
  }
  return self;
}

// Does nothing before Send or after completion.
void HttpRequest::Abort() {
  if (isDone() || easy_ == nullptr) return;
  // Remove drops the map's reference, which may be the last one; without this copy the writes
  // below could touch a destroyed object.
  std::shared_ptr<HttpRequest> keep = shared_from_this();
  HttpClient::Remove(*this);
  transportError_ = true;
  errorText_ = "Request aborted";
  MarkDone();
}

size_t HttpRequest::OnBodyChunk(char* data, size_t size, size_t count, void* user) {
  auto* self = static_cast<HttpRequest*>(user);
  const size_t n = size * count;
  // Checked before appending, so response_ never exceeds the limit: with a limit of 1000 and 900
  // bytes held, a chunk of 200 is refused whole.
  if (self->maxResponseBytes > 0 && self->response_.size() + n > self->maxResponseBytes) {
    // Returning short makes curl stop the transfer with a write error.
    self->tooLarge_ = true;
    return 0;
  }
  self->response_.append(data, n);
  return n;
}

void HttpRequest::Complete(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  // Reads from the easy handle, so Complete has to run before that handle is cleaned up.
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status_);
  // Tested first because a stop by OnBodyChunk arrives as a write error, whose text would hide the
  // real cause.
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    transportError_ = true;
    errorText_ = "reply larger than " + std::to_string(maxResponseBytes) + " bytes refused";
    response_.clear();
    response_.shrink_to_fit();
  } else if (code != CURLE_OK) {
    transportError_ = true;
    errorText_ = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
  } else if (status_ >= 400) {
    errorText_ = statusLine_.empty() ? "HTTP error " + std::to_string(status_) : statusLine_;
  }
  MarkDone();
}

// Needs easy_ to be set. The map entry is made only once curl has accepted the handle.
bool HttpClient::Start(std::shared_ptr<HttpRequest> request) {
  auto* e = static_cast<CURL*>(request->easy_);
  if (curl_multi_add_handle(Multi(), e) != CURLM_OK) return false;
  State().active[e] = std::move(request);
  return true;
}

// Detaches the handle before freeing it, as curl requires. The caller must hold a reference of its
// own, since the erase may release the last other one.
void HttpClient::Remove(HttpRequest& request) {
  auto* e = static_cast<CURL*>(request.easy_);
  if (e == nullptr) return;
  ClientState& s = State();
  curl_multi_remove_handle(s.multi, e);
  curl_easy_cleanup(e);
  request.easy_ = nullptr;
  s.active.erase(e);
}

void HttpClient::Poll() {
  ClientState& s = State();
  if (s.active.empty()) return;
  int running = 0;
  curl_multi_perform(s.multi, &running);
  std::vector<std::pair<std::shared_ptr<HttpRequest>, int>> finished;
  int queued = 0;
  while (CURLMsg* m = curl_multi_info_read(s.multi, &queued)) {
    if (m->msg != CURLMSG_DONE) continue;
    auto it = s.active.find(m->easy_handle);
    if (it == s.active.end()) continue;
    // Copies the result because curl's message doesn't survive removal of the handle; the shared
    // reference keeps the request alive after the erase below.
    finished.emplace_back(it->second, static_cast<int>(m->data.result));
  }
  // Completion callbacks may start new requests: finish outside the walk.
  for (auto& [req, code] : finished) {
    auto* e = static_cast<CURL*>(req->easy_);
    curl_multi_remove_handle(s.multi, e);
    // Erased before Complete, so a callback that reads inFlight no longer counts this request.
    s.active.erase(e);
    req->Complete(code);
    SceneChanges::Note();  // its callback may change the interface
    curl_easy_cleanup(e);
    req->easy_ = nullptr;
  }
}

// Requests started by callbacks during the wait are waited for too, under the same deadline. With
// 0 seconds it returns false without polling if anything is in flight.
bool HttpClient::WaitAll(double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!State().active.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    int fds = 0;
    // Sleeps until there is network activity, but at most 50 ms: with 120 ms left it waits up to
    // 50, polls, then measures again.
    curl_multi_poll(State().multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 50)), &fds);
    Poll();
  }
  return true;
}

size_t HttpClient::inFlight() { return State().active.size(); }

void HttpClient::AbortAll() {
  std::vector<std::shared_ptr<HttpRequest>> list;
  // Abort erases from the map, so the loop below walks a copy. Requests started by callbacks
  // meanwhile are not in it and stay in flight.
  for (auto& [e, r] : State().active) list.push_back(r);
  for (auto& r : list) r->Abort();
}

int HttpClient::Install() { return Engine::Instance().AddHook(FramePhase::Events, [] { Poll(); }); }

}  // namespace engine
