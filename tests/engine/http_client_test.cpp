/*
 * Runs the HTTP client against a real server on the loopback interface, covering form encoding,
 * headers, failures and completion inside the frame loop. The fixture owns a server that listens
 * on its own thread, and tests build requests from its url(). Most go through Finish, which sends
 * and then blocks until the client is idle; the last test instead steps the engine and lets
 * coroutines resume as their replies arrive. A failed request is told apart by two flags: one for
 * an HTTP error status, one for a request that got no usable reply.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

// A real HTTP/1.1 peer on 127.0.0.1 (a port of its own), one request per connection.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.set_keep_alive_max_count(1);  // "Connection: close": no idle connection delays the stop
    // Replies with the content type and the body joined by "|", so that one string comparison
    // checks both.
    server_.Post("/web/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_.Post("/web/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "sid=abc123; Path=/; HttpOnly");
      res.set_content("{\"status_code\":1}", "application/json");
    });
    server_.Post("/web/cookie", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    // Holds the reply for up to four seconds, longer than the client's timeout in the test. The
    // predicate on stop_ lets the destructor end the wait early, and keeps a spurious wake-up from
    // ending it.
    server_.Post("/web/slow", [this](const httplib::Request&, httplib::Response&) {
      std::unique_lock<std::mutex> l(mutex_);
      wake_.wait_for(l, std::chrono::milliseconds(4000), [this] { return stop_; });
    });
    // Gives unmatched paths a known body, so a test can check that the body of an error reply is
    // still delivered.
    server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.status == 404) res.set_content("nothing here", "text/plain");
    });
    // Binding happens here and not on the thread, so port_ is set before the constructor returns
    // and url() can be used at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    listener_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The order matters. stop_ is set under the mutex so that a slow handler can't miss the wake-up
  // between testing the flag and going to sleep. Then the server is told to stop, which lets
  // listen_after_bind return, and the join follows. Destroying a thread that is still joinable
  // would terminate the process.
  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> l(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    server_.stop();
    listener_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread listener_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

class HttpTest : public ::testing::Test {
 protected:
  // Runs while the server member still exists, because gtest destroys the fixture after TearDown.
  void TearDown() override { HttpClient::AbortAll(); }
  // Waits for all requests, not just this one, for at most ten seconds. It uses EXPECT because the
  // ASSERT macros return without a value and can't be used in a function that returns one. The
  // request is handed back so that a call can be chained.
  std::shared_ptr<HttpRequest> Finish(std::shared_ptr<HttpRequest> r) {
    r->Send();
    EXPECT_TRUE(HttpClient::WaitAll(10.0));
    EXPECT_TRUE(r->isDone());
    return r;
  }
  LoopbackServer server;
};

TEST(HttpEncodingTest, QueryValuesAndFormsEscapeEverythingButUnreservedCharacters) {
  // Escaping works byte by byte: the two UTF-8 bytes C3 BC become %C3%BC. The second case holds
  // the characters that must pass through unchanged.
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
  // Forms write a space as "+", where EscapeURL gives %20. The "&" and "=" inside a value are
  // escaped, or they would be read as field separators.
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
  // The server sent "Set-Cookie", so this lookup also checks that header names are matched without
  // regard to case.
  std::optional<std::string> cookie = login->GetResponseHeader("set-cookie");
  ASSERT_TRUE(cookie.has_value());
  EXPECT_EQ(*cookie, "sid=abc123; Path=/; HttpOnly");  // the whole value
  EXPECT_FALSE(login->GetResponseHeader("X-Missing").has_value());

  auto next = HttpRequest::Post(server.url("/web/cookie"), HttpForm());
  // The test passes the cookie on by hand, attributes included, and the server echoes the Cookie
  // header back, which shows the value arrives unaltered.
  next->SetRequestHeader("Cookie", *cookie);
  EXPECT_EQ(Finish(next)->body(), *cookie);
}

TEST_F(HttpTest, ErrorStatusTimeOutAndRefusedConnection) {
  auto missing = Finish(HttpRequest::Post(server.url("/web/nothing"), HttpForm()));
  // An answer with an error status is not a transport error: status, status line and body all
  // remain readable.
  EXPECT_TRUE(missing->httpError());
  EXPECT_FALSE(missing->transportError());
  EXPECT_EQ(missing->status(), 404);
  EXPECT_EQ(missing->errorText(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->body(), "nothing here");

  auto slow = HttpRequest::Post(server.url("/web/slow"), HttpForm());
  slow->timeoutSeconds = 1;
  auto start = std::chrono::steady_clock::now();
  Finish(slow);
  // The limit lies between the one-second timeout and the handler's four-second wait. Finishing
  // sooner means the client gave up by itself and did not just wait for the reply.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  EXPECT_TRUE(slow->transportError());
  EXPECT_NE(slow->errorText().find("timed out"), std::string::npos) << slow->errorText();

  // A port that was free a moment ago: nothing listens there.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing leaves the port at 0, which asks the system to pick a free one; getsockname then
  // reports which. The socket is closed without ever listening, so a connection to that port
  // should be refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  auto refused = Finish(HttpRequest::Post("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/web/", HttpForm()));
  EXPECT_TRUE(refused->transportError());
  // No reply was received, so the status stays 0.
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
  // The request is taken by value, so the coroutine frame holds its own reference while the
  // routine is suspended. The body is stored only after the wait resumes.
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
  // Keep the id: it is needed to take the hook out of the engine again at the end.
  int hook = HttpClient::Install();
  auto* caller = GameObject::Create("Backend")->AddComponent<Caller>();
  HttpForm a, b;
  a.AddField("n", "1");
  b.AddField("n", "2");
  caller->StartRoutine(caller->Call(HttpRequest::Post(server.url("/web/echo"), a)));
  caller->StartRoutine(caller->Call(HttpRequest::Post(server.url("/web/echo"), b)));
  // Both requests count before any Step, so starting a routine runs it up to its first wait at
  // once.
  EXPECT_EQ(HttpClient::inFlight(), 2u);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline turns a lost reply into a failed assertion, not an endless loop. The short sleep
  // leaves the server thread time to answer between frames.
  while (caller->done.size() < 2 && std::chrono::steady_clock::now() < until) {
    Engine::Instance().Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(caller->done.size(), 2u);
  // The two replies may arrive in either order, so they are sorted before being compared.
  std::sort(caller->done.begin(), caller->done.end());
  EXPECT_EQ(caller->done[0], "application/x-www-form-urlencoded|n=1");
  EXPECT_EQ(caller->done[1], "application/x-www-form-urlencoded|n=2");
  Engine::Instance().RemoveHook(hook);
  SceneSystem::Reset();
}

}  // namespace
}  // namespace engine
