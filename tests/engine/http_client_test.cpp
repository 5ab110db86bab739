#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

// A tiny HTTP/1.1 peer on 127.0.0.1 (a port of its own), one thread per connection, "Connection: close".
class LoopbackServer {
 public:
  struct Request {
    std::string method, path, body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string Header(const std::string& name) const {
      for (auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
      return {};
    }
  };
  struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int delayMs = 0;
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 16);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> l(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    acceptor_.join();
    for (auto& t : workers_) t.join();
    close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void AcceptLoop() {
    while (!stopped()) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c >= 0) workers_.emplace_back([this, c] { Serve(c); });
    }
  }
  bool stopped() {
    std::lock_guard<std::mutex> l(mutex_);
    return stop_;
  }
  void Serve(int c) {
    std::string in;
    char buf[4096];
    size_t headEnd = std::string::npos, need = 0;
    while (true) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
        size_t cl = in.find("Content-Length: ");
        need = headEnd + 4 + (cl < headEnd ? std::stoul(in.substr(cl + 16)) : 0);
      }
      if (headEnd != std::string::npos && in.size() >= need) break;
    }
    Request r;
    size_t lineEnd = in.find("\r\n");
    std::string first = in.substr(0, lineEnd);
    r.method = first.substr(0, first.find(' '));
    r.path = first.substr(r.method.size() + 1, first.rfind(' ') - r.method.size() - 1);
    for (size_t at = lineEnd + 2; at < headEnd;) {
      size_t e = in.find("\r\n", at);
      std::string line = in.substr(at, e - at);
      size_t colon = line.find(':');
      r.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
      at = e + 2;
    }
    if (headEnd != std::string::npos) r.body = in.substr(headEnd + 4);
    Reply rep = handler_(r);
    if (rep.delayMs > 0) {
      std::unique_lock<std::mutex> l(mutex_);
      wake_.wait_for(l, std::chrono::milliseconds(rep.delayMs), [this] { return stop_; });
    }
    std::string out = "HTTP/1.1 " + std::to_string(rep.status) + " " + rep.reason + "\r\n";
    for (auto& [n, v] : rep.headers) out += n + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(rep.body.size()) + "\r\nConnection: close\r\n\r\n" + rep.body;
    // The client may have given up (a time-out): no SIGPIPE for that.
    (void)!send(c, out.data(), out.size(), MSG_NOSIGNAL);
    close(c);
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

LoopbackServer::Reply Route(const LoopbackServer::Request& r) {
  LoopbackServer::Reply rep;
  if (r.path == "/web/echo") {
    rep.body = r.Header("Content-Type") + "|" + r.body;
  } else if (r.path == "/web/login") {
    rep.headers.emplace_back("Set-Cookie", "sid=abc123; Path=/; HttpOnly");
    rep.body = "{\"status_code\":1}";
  } else if (r.path == "/web/cookie") {
    rep.body = r.Header("Cookie");
  } else if (r.path == "/web/slow") {
    rep.delayMs = 4000;
  } else {
    rep.status = 404;
    rep.reason = "Not Found";
    rep.body = "nothing here";
  }
  return rep;
}

class HttpTest : public ::testing::Test {
 protected:
  void TearDown() override { HttpClient::AbortAll(); }
  std::shared_ptr<HttpRequest> Finish(std::shared_ptr<HttpRequest> r) {
    r->Send();
    EXPECT_TRUE(HttpClient::WaitAll(10.0));
    EXPECT_TRUE(r->isDone());
    return r;
  }
  LoopbackServer server{Route};
};

TEST(HttpEncodingTest, QueryValuesAndFormsEscapeEverythingButUnreservedCharacters) {
  const std::pair<const char*, const char*> escapes[] = {
      {"a b/c", "a%20b%2Fc"},
      {"-_.~AZaz09", "-_.~AZaz09"},
      {"\xC3\xBC", "%C3%BC"},
      {"example.com/path?q=1&r=2", "example.com%2Fpath%3Fq%3D1%26r%3D2"},
  };
  for (auto& [in, out] : escapes) EXPECT_EQ(EscapeURL(in), out) << in;
  HttpForm form;
  form.AddField("action", "login");
  form.AddField("user", "Jane Doe/\xC3\xBC&=");
  form.AddField("v", "1.0.7");
  EXPECT_EQ(form.Encode(), "action=login&user=Jane+Doe%2F%C3%BC%26%3D&v=1.0.7");
}

TEST_F(HttpTest, PostsAFormInOrderAndRoundTripsTheCookie) {
  HttpForm form;
  form.AddField("method", "ping");
  form.AddField("params", "{\"a\":1}");
  auto echo = Finish(HttpRequest::Post(server.url("/web/echo"), form));
  EXPECT_FALSE(echo->transportError());
  EXPECT_FALSE(echo->httpError());
  EXPECT_EQ(echo->status(), 200);
  EXPECT_EQ(echo->body(), "application/x-www-form-urlencoded|method=ping&params=%7B%22a%22%3A1%7D");

  auto login = Finish(HttpRequest::Post(server.url("/web/login"), HttpForm()));
  std::optional<std::string> cookie = login->GetResponseHeader("set-cookie");
  ASSERT_TRUE(cookie.has_value());
  EXPECT_EQ(*cookie, "sid=abc123; Path=/; HttpOnly");  // the whole value
  EXPECT_FALSE(login->GetResponseHeader("X-Missing").has_value());

  auto next = HttpRequest::Post(server.url("/web/cookie"), HttpForm());
  next->SetRequestHeader("Cookie", *cookie);
  EXPECT_EQ(Finish(next)->body(), *cookie);
}

TEST_F(HttpTest, ErrorStatusTimeOutAndRefusedConnection) {
  auto missing = Finish(HttpRequest::Post(server.url("/web/nothing"), HttpForm()));
  EXPECT_TRUE(missing->httpError());
  EXPECT_FALSE(missing->transportError());
  EXPECT_EQ(missing->status(), 404);
  EXPECT_EQ(missing->errorText(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->body(), "nothing here");

  auto slow = HttpRequest::Post(server.url("/web/slow"), HttpForm());
  slow->timeoutSeconds = 1;
  auto start = std::chrono::steady_clock::now();
  Finish(slow);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  EXPECT_TRUE(slow->transportError());
  EXPECT_NE(slow->errorText().find("timed out"), std::string::npos) << slow->errorText();

  // A port that was free a moment ago: nothing listens there.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  auto refused = Finish(HttpRequest::Post("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/web/", HttpForm()));
  EXPECT_TRUE(refused->transportError());
  EXPECT_EQ(refused->status(), 0);
  EXPECT_FALSE(refused->errorText().empty());

  // Only http and https are spoken.
  auto file = Finish(HttpRequest::Get("file:///etc/hostname"));
  EXPECT_TRUE(file->transportError());
  EXPECT_TRUE(file->body().empty());
}

// Waits in a routine for two requests in flight at once; each completes on its own.
class Caller : public Behaviour {
 public:
  std::vector<std::string> done;
  Routine Call(std::shared_ptr<HttpRequest> r) {
    r->Send();
    // A named awaitable: GCC 12 destroys a brace-initialised co_await operand twice.
    WaitFor wait{r};
    co_await wait;
    done.push_back(r->body());
  }
};

TEST_F(HttpTest, RequestsInFlightCompleteInsideRoutinesOfTheFrameLoop) {
  SceneSystem::Reset();
  Engine::Instance().Reset();
  int hook = HttpClient::Install();
  auto* caller = GameObject::Create("Backend")->AddComponent<Caller>();
  HttpForm a, b;
  a.AddField("n", "1");
  b.AddField("n", "2");
  caller->StartRoutine(caller->Call(HttpRequest::Post(server.url("/web/echo"), a)));
  caller->StartRoutine(caller->Call(HttpRequest::Post(server.url("/web/echo"), b)));
  EXPECT_EQ(HttpClient::inFlight(), 2u);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (caller->done.size() < 2 && std::chrono::steady_clock::now() < until) {
    Engine::Instance().Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(caller->done.size(), 2u);
  std::sort(caller->done.begin(), caller->done.end());
  EXPECT_EQ(caller->done[0], "application/x-www-form-urlencoded|n=1");
  EXPECT_EQ(caller->done[1], "application/x-www-form-urlencoded|n=2");
  Engine::Instance().RemoveHook(hook);
  SceneSystem::Reset();
}

}  // namespace
}  // namespace engine
