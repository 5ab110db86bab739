#pragma once
// HTTP over libcurl, polled once per frame on the main thread (no threads): several requests may be in
// flight, each completes on its own in the events phase of a later frame, so a routine waiting on one
// (co_await WaitFor{request}) resumes in that frame. TLS certificates and host names are verified;
// only http and https are spoken. Request and reply contents are never logged.
//
//   HttpForm form;  form.AddField("action", "login");
//   auto req = HttpRequest::Post(url, form);
//   req->timeoutSeconds = 10;  req->SetRequestHeader("Cookie", cookie);  req->Send();
//   ... req->isDone(), req->transportError(), req->httpError(), req->status(), req->body(),
//       req->GetResponseHeader("Set-Cookie")
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/AsyncOperation.h"

namespace engine {

// Percent-encodes every byte but the unreserved characters A-Z a-z 0-9 - _ . ~ (a query value).
std::string EscapeURL(std::string_view text);

// An "application/x-www-form-urlencoded" body (UTF-8), fields in the order added.
class HttpForm {
 public:
  void AddField(std::string key, std::string value);
  std::string Encode() const;
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

class HttpRequest : public AsyncOperation, public std::enable_shared_from_this<HttpRequest> {
 public:
  static std::shared_ptr<HttpRequest> Post(std::string url, const HttpForm& form);
  static std::shared_ptr<HttpRequest> Get(std::string url);

  HttpRequest(std::string method, std::string url, std::string body);
  ~HttpRequest() override;

  // Seconds for the whole exchange; 0 for no limit.
  int32_t timeoutSeconds = 0;
  // Largest reply body taken, in bytes; 0 for no limit. A larger reply is refused: it completes with
  // a transport error and no body.
  size_t maxResponseBytes = 0;
  void SetRequestHeader(std::string name, std::string value);

  // Starts the exchange (once); returns the request as the operation to wait on.
  std::shared_ptr<AsyncOperation> Send();
  // Gives up on a request in flight: it completes with a transport error.
  void Abort();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  const std::string& requestBody() const { return body_; }
  // No reply came: refused connection, unknown host, time-out, TLS failure, abort, a reply cut off or
  // larger than maxResponseBytes.
  bool transportError() const { return transportError_; }
  // A reply came with a status of 400 or more.
  bool httpError() const { return status_ >= 400; }
  long status() const { return status_; }
  // The transport's message, or the reply's status line for an HTTP error; empty otherwise.
  std::string errorText() const { return errorText_; }
  const std::string& body() const { return response_; }
  // Header names compare without case; repeated headers are joined with ", ".
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return responseHeaders_; }

 private:
  friend class HttpClient;
  void Complete(int curlCode);
  static size_t OnBodyChunk(char* data, size_t size, size_t count, void* user);

  std::string method_;
  std::string url_;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  std::vector<std::pair<std::string, std::string>> responseHeaders_;
  std::string statusLine_;
  std::string response_;
  std::string errorText_;
  std::pair<std::string*, std::vector<std::pair<std::string, std::string>>*> headerSink_;
  char errorBuffer_[256] = {};
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  long status_ = 0;
  bool sent_ = false;
  bool transportError_ = false;
  bool tooLarge_ = false;
};

// The requests in flight.
class HttpClient {
 public:
  // Hooks polling into the events phase; returns the hook id.
  static int Install();
  // Moves every request on without waiting and completes the finished ones.
  static void Poll();
  // Polls until nothing is in flight or `seconds` of real time have passed; false on the time limit.
  static bool WaitAll(double seconds);
  static size_t inFlight();
  // Aborts every request in flight (shutdown, tests).
  static void AbortAll();

 private:
  friend class HttpRequest;
  static bool Start(std::shared_ptr<HttpRequest> request);
  static void Remove(HttpRequest& request);
};

}  // namespace engine
