// The backend client against a real HTTP server on the loopback address (cpp-httplib), driven by the
// engine's frame loop: login, plain and encrypted calls, the shared re-login of a lapsed session,
// logout, cookies, refused requests, and replies that fail in every way the network can make them fail.
#include <httplib.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/backend/Backend.h"
#include "data/backend/BackendMgr.h"
#include "data/backend/BackendSettings.h"
#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/SystemClock.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/SceneSystem.h"
#include "engine/util/Json.h"
#include "engine/util/Strings.h"

namespace {

// Both sides work from these values: Configure hands them to the client, the fake server checks
// digests and ciphers with them. The log test searches every log line for the first three, so they
// must stay distinctive enough never to turn up by chance.
constexpr const char* kSecret = "Qz7-secret";
constexpr const char* kPassword = "pw#Backend-Test";
constexpr const char* kSalt = "salt!Test9";
constexpr const char* kUser = "player-4711";

// The server's side of the message cipher, written apart from the client's: AES-256-CBC with the key
// and IV the protocol derives from the password and salt.
std::string ServerCipher(bool encrypt, const std::string& in) {
  // Key derivation and Base64 come from the program's own code; only the EVP calls are made
  // separately here. Failures come back as marker texts in angle brackets, which then simply fail
  // the caller's comparison.
  const CipherKey k = Cipher::Derive(kPassword, kSalt);
  std::string bytes = in, err;
  if (!encrypt && !Base64::Decode(in, bytes, err)) return "<bad base64>";
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k.key.data(), k.iv.data(), encrypt ? 1 : 0);
  // Padding can lengthen the text by up to one 16-byte block, so 32 spare bytes are enough.
  // Encrypting the two bytes "{}" gives a = 0 and b = 16; decrypting that block gives a = 0 and b
  // = 2, as the last block is held back until the final call.
  std::string out(bytes.size() + 32, '\0');
  int a = 0, b = 0;
  EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &a,
                   reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // On decryption this is the step that checks the padding, so a wrong key or damaged text
  // normally shows up here and not in the update call.
  const bool ok = EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + a, &b) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return "<bad cipher>";
  out.resize(static_cast<size_t>(a + b));
  return encrypt ? Base64::Encode(out) : out;
}

std::string Reply(int status, const std::string& response, uint32_t timestamp = 1700000000,
                  const std::vector<std::string>& feedback = {}) {
  // The timestamps callers pass differ by kind of reply: the default for a login, one ending in 3
  // for an echo. A test can therefore tell which reply its handler was given.
  engine::json::Json j = {{"status_code", status}, {"response", response}, {"timestamp", timestamp}};
  j["feedback"] = feedback;
  return j.dump();
}

// A small stand-in for the game's server: sessions by cookie, login digests checked, encrypted calls
// deciphered, and methods that fail on purpose.
class FakeServer {
 public:
  struct Seen {
    // The raw body is kept beside the parsed parameters because the parsed map loses the order in
    // which the fields were sent, and the tests check that order.
    std::string action, method, body, cookie;
    httplib::Params params;
  };

  FakeServer() {
    // One request a connection: stopping the server never waits for idle keep-alive connections.
    server_.set_keep_alive_max_count(1);
    // The handler is registered and the port bound before the thread starts, so port() is valid
    // once the constructor returns. Waiting for is_running() also keeps a very short test from
    // calling stop() on a server that has not begun to listen.
    server_.Post("/web/", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeServer() {
    {
      // The flag is set under the mutex so that a "slow" handler cannot test it and then miss the
      // wake-up. Without the release, the join below could wait out the rest of that handler's
      // four seconds.
      std::lock_guard l(mutex_);
      released_ = true;
    }
    wake_.notify_all();
    server_.stop();
    // The thread uses the members of this object, so it has to end before they are destroyed;
    // destroying a thread that is still joinable would end the process.
    thread_.join();
  }
  int port() const { return port_; }
  std::vector<Seen> seen() {
    // Returns a copy, as server threads may append at any moment. Callers that want one entry
    // should copy it too: a reference into the returned vector dies with the temporary.
    std::lock_guard l(mutex_);
    return seen_;
  }
  std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (const Seen& s : seen()) out.push_back(s.action);
    return out;
  }
  int logins() const { return logins_; }

 private:
  // Runs on the HTTP library's worker threads, several at a time if requests overlap. The order of
  // the checks matters: account actions come first, then the methods that fail on purpose, and
  // only then the session check, so the failing methods answer the same with or without a session.
  void Handle(const httplib::Request& req, httplib::Response& res) {
    // A missing parameter reads as an empty string, so a request lacking a field runs into the
    // ordinary refusals.
    auto p = [&](const char* k) { return req.has_param(k) ? req.get_param_value(k) : std::string(); };
    Seen s{p("action"), p("method"), req.body, req.get_header_value("Cookie"), req.params};
    {
      // Recorded before any answer is given, refused requests included. Once a client has its
      // reply, its request is therefore sure to be in seen().
      std::lock_guard l(mutex_);
      seen_.push_back(s);
    }
    const std::string& action = s.action;
    if (action == "login" || action == "assign-account") {
      // A refused digest returns before the counter moves, so logins() counts accepted logins
      // only, while actions() lists the refused ones as well.
      if (p("hashsum") != Backend::MD5Sum(p("user") + kSecret))
        return res.set_content(Reply(3, "", 1, {"bad hashsum"}), "application/json");
      const std::string sid = "S" + std::to_string(++logins_);
      {
        // The session is stored before the reply is filled in, so a call sent right after the
        // login finds it. Ids run S1, S2 and so on, which lets a test name the cookie it expects.
        std::lock_guard l(mutex_);
        sessions_[sid] = p("user");
      }
      // The attributes are there to be stripped: the client must send back "sid=S1" and nothing
      // after it.
      res.set_header("Set-Cookie", "sid=" + sid + "; Path=/web; HttpOnly; Max-Age=3600");
      return res.set_content(Reply(1, "welcome " + p("user")), "application/json");
    }
    if (action == "logout") {
      std::lock_guard l(mutex_);
      sessions_.erase(Sid(s.cookie));
      return res.set_content(Reply(1, "bye-8e2d"), "application/json");
    }
    if (action == "backend-guest") {
      // The sign is compared as ciphertext. That works because key and IV are fixed, so equal
      // plaintexts give equal ciphertexts.
      if (p("sign") != ServerCipher(true, kPassword)) return res.set_content(Reply(3, "", 1, {"bad sign"}), "application/json");
      return res.set_content(Reply(1, ServerCipher(true, "guest:" + ServerCipher(false, p("data")))), "application/json");
    }
    if (action != "backend" && action != "backend-encrypt") {
      if (action == "ping") return res.set_content(Reply(1, "pong:" + p("params")), "application/json");
      res.status = 404;
      return;
    }
    const bool encrypted = action == "backend-encrypt";
    const std::string method = s.method;
    // The body alone would read as a success; only the HTTP status makes this reply a failure.
    if (method == "fail500") {
      res.status = 500;
      return res.set_content("{\"status_code\":1}", "application/json");
    }
    if (method == "slow") {
      std::unique_lock l(mutex_);
      // Outlasts the short timeout the failure test sets, yet ends early when the server is
      // destroyed. The wait gives up the mutex, so other requests are still served meanwhile.
      wake_.wait_for(l, std::chrono::seconds(4), [this] { return released_; });
      return res.set_content(Reply(1, "late"), "application/json");
    }
    if (method == "cut") {
      // The header promises 1000 bytes but only 17 are written before the provider gives up, so
      // the client sees a body that ends too soon.
      res.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("{\"status_code\":1,", 17);
        return false;  // the connection drops mid-body
      });
      return;
    }
    // Here the length is declared in the header. The chunked variant below declares none, so there
    // the client can find the excess only by counting what arrives.
    if (method == "huge") return res.set_content(std::string(Backend::kMaxReplyBytes + 4096, ' '), "application/json");
    if (method == "hugechunked") {
      res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
        // Stops one block or so past the limit, so the stream ends by itself even if the client
        // were to read on.
        if (offset > Backend::kMaxReplyBytes + 65536) {
          sink.done();
          return true;
        }
        const std::string block(65536, ' ');
        // Returns false once the client has closed the connection, which ends the stream early.
        return sink.write(block.data(), block.size());
      });
      return;
    }
    if (method == "notjson") return res.set_content("<html>oops</html>", "text/html");
    if (method == "setcookies") {
      // Each call adds a header line of its own and replaces none. The five cover a plain pair, a
      // quoted value, a removal by Max-Age=0, a name with a space and a value with a backslash.
      res.set_header("Set-Cookie", "a=1; Path=/; Secure");
      res.set_header("Set-Cookie", "b=\"two\"; HttpOnly; Domain=evil.example");
      res.set_header("Set-Cookie", "sid=gone; Max-Age=0");
      res.set_header("Set-Cookie", "bad name=x");
      res.set_header("Set-Cookie", "c=semi\\colon");
      return res.set_content(Reply(1, "cookies"), "application/json");
    }
    {
      std::lock_guard l(mutex_);
      // Sid gives an empty text when the cookie is missing. No session is stored under that, since
      // ids start with "S", so such a call is refused like an expired one.
      if (!sessions_.count(Sid(s.cookie)))
        return res.set_content(Reply(3, "", 1700000001, {"session expired"}), "application/json");
    }
    if (method == "garbage") return res.set_content(Reply(1, "!!not-base64!!", 1700000002), "application/json");
    // "echo": the call's JSON back, with its special characters written as entities (and "&lt;" inside
    // the JSON becomes "&amp;lt;", which must decode once only).
    const std::string in = encrypted ? ServerCipher(false, p("data")) : p("params");
    // The method name is put in front, so a test can see that the method and its parameters both
    // arrived: "echo" with {} comes back as "echo:{}".
    const std::string text = Backend::EncodeSpecialChars(method + ":" + in);
    return res.set_content(Reply(1, encrypted ? ServerCipher(true, text) : text, 1700000003), "application/json");
  }
  static std::string Sid(const std::string& cookie) {
    // The header joins its pairs with "; ", so each part after the first starts with a space and
    // needs trimming. From "a=1; sid=S1" this returns "S1".
    for (const std::string& part : engine::Split(cookie, ';')) {
      std::string t(engine::Trim(part));
      if (t.rfind("sid=", 0) == 0) return t.substr(4);
    }
    return "";
  }

  httplib::Server server_;
  std::thread thread_;
  // Written before the listening thread starts and only read afterwards, so it needs no lock.
  int port_ = 0;
  // Guards released_, seen_ and sessions_, which the worker threads and the test thread share.
  // logins_ is atomic and is used without it.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::vector<Seen> seen_;
  std::map<std::string, std::string> sessions_;
  std::atomic<int> logins_{0};
};

// What a caller's handlers received.
struct Outcome {
  // Counters and not flags, so that a handler called twice for one request shows up in the tests.
  int successes = 0, failures = 0;
  std::string response;
  std::vector<std::string> feedback;
  uint32_t timestamp = 0;
  bool done() const { return successes + failures > 0; }
  // The handlers returned here and by fail() hold a pointer to this object. It must stay where it
  // is, neither moved nor destroyed, until the request has ended.
  Backend::SuccessHandler ok() {
    return [this](const std::string& r, uint32_t t) {
      ++successes;
      response = r;
      timestamp = t;
    };
  }
  Backend::FailureHandler fail() {
    return [this](const std::vector<std::string>& f, uint32_t t) {
      ++failures;
      feedback = f;
      timestamp = t;
    };
  }
  std::string Feedback() const {
    std::string s;
    for (const auto& f : feedback) s += f + "|";
    return s;
  }
};

class BackendClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene system and engine are process-wide, so each test starts them anew. The hook comes
    // after the reset, and its id is kept because TearDown needs it to take the hook out again.
    engine::SceneSystem::Reset();
    engine::Engine::Instance().Reset();
    hook_ = engine::HttpClient::Install();
    Configure();
  }
  // A fresh client over settings that point at the loopback server.
  void Configure() {
    // The old client goes before the settings change. Tests call Configure again in mid-run to get
    // a client that has never logged in.
    BackendMgr::EditorDestroy();
    BackendSettings::LoadAsset("/nonexistent/BackendSettings.json");
    // Plain http passes the client's address rule only because the host is a loopback address; the
    // refusal test shows the same scheme failing for another host.
    BackendSettings::SetScheme(SchemeType::http);
    BackendSettings::SetHost(EnvironmentType::Production, "127.0.0.1:" + std::to_string(server.port()));
    BackendSettings::SetSecretKey(kSecret);
    BackendSettings::SetCipher(kPassword, kSalt);
    // Switches on the request and reply lines that the log test counts.
    BackendSettings::SetIsDebug(true);
  }
  void TearDown() override {
    // This runs while the server member still exists, so requests are ended before the server they
    // talk to goes away. The fake clock is cleared last, or later tests would inherit its time.
    BackendMgr::EditorDestroy();
    engine::HttpClient::AbortAll();
    engine::Engine::Instance().RemoveHook(hook_);
    engine::SceneSystem::Reset();
    BackendSettings::ResetForTests();
    engine::SystemClock::ClearFake();
  }
  // Frames until `done`, in real time (the server answers on its own threads).
  bool Until(const std::function<bool()>& done, double seconds = 10) {
    // The limit runs on the steady clock and not on SystemClock, which some tests fake and leave
    // standing still.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first frame, so something already true costs no frame.
    // Each round steps 1/60 s of engine time but sleeps only about a millisecond, so engine time
    // can run ahead of real time.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine::Engine::Instance().Step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void LogIn() {
    Outcome o;
    BackendMgr::Login(BackendMgr::SocialPlatform::FB, kUser, o.ok(), o.fail());
    ASSERT_TRUE(Until([&] { return o.done(); }));
    ASSERT_EQ(o.successes, 1) << o.Feedback();
  }

  // Being a member, the server is built and listening before SetUp runs, which is why Configure
  // can already ask for its port.
  FakeServer server;
  int hook_ = 0;
};

TEST_F(BackendClientTest, LoginSendsItsFormInOrderAndKeepsOnlyTheCookiePair) {
  Outcome o;
  BackendMgr::Login(BackendMgr::SocialPlatform::GPG, kUser, o.ok(), o.fail());
  EXPECT_FALSE(BackendMgr::IsConnected());  // nothing completes before a later frame
  ASSERT_TRUE(Until([&] { return o.done(); }));
  EXPECT_EQ(o.successes, 1) << o.Feedback();
  EXPECT_EQ(o.response, "welcome player-4711");
  EXPECT_EQ(o.timestamp, 1700000000u);
  EXPECT_TRUE(BackendMgr::IsConnected());
  EXPECT_TRUE(BackendMgr::HadConnection());

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  // Fields in order; the digest is MD5 of the user and the secret, 32 lower-case hex digits.
  const std::string digest = Backend::MD5Sum(std::string(kUser) + kSecret);
  // Compared as raw text, so the order of the fields and their names are both fixed: any change in
  // how the client builds the form fails here.
  EXPECT_EQ(seen[0].body, "action=login&user=player-4711&platform=5&hashsum=" + digest + "&v=1.0.7");
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(BackendMgr::backend()->previousPlatform, "5");
  EXPECT_EQ(BackendMgr::backend()->previousUser, kUser);

  // The next request sends back the pair only, never Path, HttpOnly or Max-Age.
  Outcome call;
  BackendMgr::Call("echo", "{}", call.ok(), call.fail());
  ASSERT_TRUE(Until([&] { return call.done(); }));
  EXPECT_EQ(server.seen().back().cookie, "sid=S1");

  // Several Set-Cookie headers: pairs kept, quotes taken off, Max-Age=0 drops the pair, malformed ones
  // are dropped, and no attribute is ever echoed.
  Outcome cookies;
  BackendMgr::Call("setcookies", "{}", cookies.ok(), cookies.fail());
  ASSERT_TRUE(Until([&] { return cookies.done(); }));
  // Of the session's cookies, sid is gone through Max-Age=0, and "bad name" and c never got in,
  // which leaves a and b.
  EXPECT_EQ(BackendMgr::backend()->CookieHeader(), "a=1; b=two");
}

TEST_F(BackendClientTest, EncryptedAndPlainCallsAndTheirReplies) {
  LogIn();
  // The setting is read per call: the same logged-in client sends encrypted here and plain further
  // down, without a new login.
  BackendSettings::SetIsEncrypting(true);
  const std::string json = R"({"q":"&lt;b&gt; & \"x\""})";
  Outcome enc;
  BackendMgr::Call("echo", json, enc.ok(), enc.fail());
  ASSERT_TRUE(Until([&] { return enc.done(); }));
  ASSERT_EQ(enc.successes, 1) << enc.Feedback();
  // Deciphered, then entities decoded in one pass: the "&lt;" of the JSON comes back as "&lt;".
  EXPECT_EQ(enc.response, "echo:" + json);
  EXPECT_EQ(enc.timestamp, 1700000003u);
  auto sent = server.seen().back();
  EXPECT_EQ(sent.action, "backend-encrypt");
  // An encrypted call must not carry the readable field as well. The next two checks show that
  // data is not the plain text and that it deciphers to exactly that text.
  EXPECT_FALSE(sent.params.count("params"));
  EXPECT_NE(sent.params.find("data")->second, json);
  EXPECT_EQ(ServerCipher(false, sent.params.find("data")->second), json);
  // Cut off before the ciphertext, this fixes the order of the fields: method, version, action,
  // then data.
  EXPECT_EQ(sent.body.substr(0, sent.body.find("&data=")), "method=echo&v=1.0.7&action=backend-encrypt");

  BackendSettings::SetIsEncrypting(false);
  Outcome plain;
  BackendMgr::Call("echo", json, plain.ok(), plain.fail());
  ASSERT_TRUE(Until([&] { return plain.done(); }));
  ASSERT_EQ(plain.successes, 1) << plain.Feedback();
  EXPECT_EQ(plain.response, "echo:" + json);
  sent = server.seen().back();
  EXPECT_EQ(sent.action, "backend");
  EXPECT_EQ(sent.params.find("params")->second, json);

  // Guest and public calls need no session.
  Outcome guest, pub;
  // Both requests are in flight together, so this also shows that each reply reaches the handlers
  // of its own call.
  BackendMgr::CallGuest("g", "{\"n\":1}", guest.ok(), guest.fail());
  BackendMgr::CallPublic("ping", "p=1", pub.ok(), pub.fail());
  ASSERT_TRUE(Until([&] { return guest.done() && pub.done(); }));
  EXPECT_EQ(guest.response, "guest:{\"n\":1}") << guest.Feedback();
  EXPECT_EQ(pub.response, "pong:p=1") << pub.Feedback();
}

TEST_F(BackendClientTest, ThreeCallsInALapsedSessionShareOneRelogin) {
  // The clock is faked before the login so that the session's start lies on the fake time. Moving
  // on by the lifetime plus one then makes it lapse without waiting.
  engine::SystemClock::SetFake(1700000000000LL);
  LogIn();
  engine::SystemClock::AdvanceFake(BackendSettings::Lifetime() + 1.0);
  ASSERT_FALSE(BackendMgr::IsConnected());
  // Lapsed is not the same as never logged in: HadConnection stays true, and that is what lets the
  // calls below log in again and not be refused.
  ASSERT_TRUE(BackendMgr::HadConnection());

  Outcome calls[3];
  // All three are made before any frame runs, so they meet the same lapsed session and have to
  // wait for one login.
  for (int i = 0; i < 3; ++i) BackendMgr::Call("echo", "{\"i\":" + std::to_string(i) + "}", calls[i].ok(), calls[i].fail());
  ASSERT_TRUE(Until([&] { return calls[0].done() && calls[1].done() && calls[2].done(); }));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].response, "echo:{\"i\":" + std::to_string(i) + "}") << calls[i].Feedback();
  // One login from LogIn and one shared by the three calls; a re-login for each call would give 4.
  // The list below also shows that no call went out ahead of it.
  EXPECT_EQ(server.logins(), 2);
  EXPECT_EQ(server.actions(), (std::vector<std::string>{"login", "login", "backend", "backend", "backend"}));
  EXPECT_TRUE(BackendMgr::IsConnected());

  // A clock set back before the last session time counts as lapsed too.
  engine::SystemClock::SetFake(1600000000000LL);
  EXPECT_FALSE(BackendMgr::IsConnected());
}

TEST_F(BackendClientTest, AFailedReloginFailsEveryWaitingCall) {
  engine::SystemClock::SetFake(1700000000000LL);
  LogIn();
  engine::SystemClock::AdvanceFake(BackendSettings::Lifetime() + 1.0);
  // Changed after the first login and on the client only; the server goes on checking with the
  // original, so just the re-login fails.
  BackendSettings::SetSecretKey("wrong-secr");  // the server refuses the digest
  Outcome a, b;
  BackendMgr::Call("echo", "{}", a.ok(), a.fail());
  // Assigning an account needs a live session too, so it waits behind the same re-login as the
  // call.
  BackendMgr::AssignAccount(BackendMgr::SocialPlatform::VK, "other", b.ok(), b.fail());
  ASSERT_TRUE(Until([&] { return a.done() && b.done(); }));
  EXPECT_EQ(a.failures, 1);
  EXPECT_EQ(b.failures, 1);
  EXPECT_EQ(a.feedback, std::vector<std::string>{"bad hashsum"});
  // Two logins and nothing else: the waiting call and the account request were dropped, not sent
  // without a session. The server's own reason is passed on to the waiting caller.
  EXPECT_EQ(server.actions(), (std::vector<std::string>{"login", "login"}));
}

TEST_F(BackendClientTest, LogoutForgetsTheIdentityAndALaterCallIsRefused) {
  LogIn();
  Outcome out;
  BackendMgr::Logout(out.ok(), out.fail());
  // Forgotten at once: no call made meanwhile rides on the old session.
  EXPECT_FALSE(BackendMgr::IsConnected());
  EXPECT_FALSE(BackendMgr::HadConnection());
  EXPECT_EQ(BackendMgr::backend()->CookieHeader(), "");
  ASSERT_TRUE(Until([&] { return out.done(); }));
  EXPECT_EQ(out.response, "bye-8e2d");
  EXPECT_EQ(server.seen().back().cookie, "sid=S1");  // the logout itself carried the session
  EXPECT_EQ(BackendMgr::backend()->CookieHeader(), "");

  Outcome later;
  BackendMgr::Call("echo", "{}", later.ok(), later.fail());
  // No frame has run since the call, so the refusal came from inside Call itself.
  EXPECT_EQ(later.failures, 1);
  EXPECT_EQ(later.feedback, std::vector<std::string>{BackendMgr::kCallWithoutLogin});
  // A request queued by mistake would leave during these frames and show up in the list below.
  for (int i = 0; i < 5; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
  EXPECT_EQ(server.actions(), (std::vector<std::string>{"login", "logout"}));
  EXPECT_EQ(server.logins(), 1);

  // Logout in a lapsed session: nothing is sent, and the identity is forgotten all the same.
  engine::SystemClock::SetFake(1700000000000LL);
  LogIn();
  engine::SystemClock::AdvanceFake(BackendSettings::Lifetime() + 1.0);
  Outcome lapsed;
  BackendMgr::Logout(lapsed.ok(), lapsed.fail());
  // This refusal is immediate as well, but unlike the refused call it still has an effect: the
  // identity is cleared.
  EXPECT_EQ(lapsed.feedback, std::vector<std::string>{BackendMgr::kLogoutWithoutLogin});
  EXPECT_FALSE(BackendMgr::HadConnection());
}

TEST_F(BackendClientTest, ALoginInFlightAtLogoutDoesNotLogIn) {
  Outcome login, out;
  BackendMgr::Login(BackendMgr::SocialPlatform::FB, kUser, login.ok(), login.fail());
  // Goes to the client directly, since BackendMgr's Logout turns the request down when no session
  // is live, as it does for a lapsed one above. The login's reply has not been handled yet, as no
  // frame has run.
  BackendMgr::backend()->Logout(out.ok(), out.fail());
  ASSERT_TRUE(Until([&] { return login.done() && out.done(); }));
  // The login reports a failure to its caller whatever the server answered, and the cookie from
  // its reply must not stay behind.
  EXPECT_EQ(login.failures, 1);
  EXPECT_FALSE(BackendMgr::HadConnection());
  EXPECT_EQ(BackendMgr::backend()->CookieHeader(), "");
}

// Every way a reply can fail ends in the failure handler, once, and the client stays usable.
TEST_F(BackendClientTest, FailedRepliesReachTheFailureHandler) {
  LogIn();
  // Must stay below the four seconds the "slow" method waits, or that reply would arrive in time
  // and count as a success.
  BackendSettings::SetTimeout(1);
  struct Case {
    const char* method;
    bool encrypt;
    const char* feedbackPart;  // nullptr: no feedback at all
  };
  // "imed out" leaves off its first letter so that it matches with either a capital or a small
  // one. Only the "garbage" case is encrypted, as its point is a reply that cannot be deciphered.
  const Case cases[] = {
      {"garbage", true, "can't decipher the reply"},
      {"fail500", false, "500"},
      {"slow", false, "imed out"},
      {"cut", false, ""},
      {"huge", false, "larger than"},
      {"hugechunked", false, "larger than"},
      {"notjson", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    BackendSettings::SetIsEncrypting(c.encrypt);
    engine::LogCapture cap;
    Outcome o;
    BackendMgr::Call(c.method, "{}", o.ok(), o.fail());
    ASSERT_TRUE(Until([&] { return o.done(); }));
    // The extra frames give a second call of a handler time to happen; the exact count of one
    // failure would then not hold.
    for (int i = 0; i < 3; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
    EXPECT_EQ(o.successes, 0);
    EXPECT_EQ(o.failures, 1);
    if (c.feedbackPart == nullptr) {
      EXPECT_TRUE(o.feedback.empty()) << o.Feedback();
      EXPECT_EQ(o.timestamp, 0u);
      // The 17 bytes are the length of the HTML body: 6 for the opening tag, 4 for the word and 7
      // for the closing tag. The log gives this size in place of the text.
      EXPECT_TRUE(cap.Contains("can't parse [a reply of 17 bytes], error:")) << "the body stays out of the log";
      EXPECT_FALSE(cap.Contains("oops"));
    } else {
      ASSERT_EQ(o.feedback.size(), 1u);
      EXPECT_NE(o.feedback[0].find(c.feedbackPart), std::string::npos) << o.feedback[0];
    }
  }
  // Still in the session, still answering.
  BackendSettings::SetIsEncrypting(false);
  // One login served all the cases: a reply that fails must not cost the client its session.
  Outcome after;
  BackendMgr::Call("echo", "{}", after.ok(), after.fail());
  ASSERT_TRUE(Until([&] { return after.done(); }));
  EXPECT_EQ(after.response, "echo:{}");
}

TEST_F(BackendClientTest, RequestsWithoutTheirSettingsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    // Runs after Configure and spoils what the case is about, so the reason reported can be traced
    // to that one change.
    std::function<void()> configure;
    std::function<void(Outcome&)> request;
    const char* reason;
  };
  // The encrypted case calls the client directly. No one has logged in here, so BackendMgr::Call
  // would answer with its missing-login reason before the cipher was ever looked at.
  const Case cases[] = {
      {"no secret", [] { BackendSettings::SetSecretKey(""); },
       [](Outcome& o) { BackendMgr::Login(BackendMgr::SocialPlatform::FB, kUser, o.ok(), o.fail()); }, "no shared secret"},
      {"no cipher, encrypted call", [] { BackendSettings::SetCipher("", ""); BackendSettings::SetIsEncrypting(true); },
       [](Outcome& o) { BackendMgr::backend()->Call("echo", "{}", o.ok(), o.fail()); }, "no message cipher"},
      {"no cipher, guest call", [] { BackendSettings::SetCipher("", ""); },
       [](Outcome& o) { BackendMgr::CallGuest("g", "{}", o.ok(), o.fail()); }, "no message cipher"},
      {"http to another host", [] { BackendSettings::SetHost(EnvironmentType::Production, "10.1.2.3:8080"); },
       [](Outcome& o) { BackendMgr::CallPublic("ping", "", o.ok(), o.fail()); }, "only https"},
      {"no host", [] { BackendSettings::SetHost(EnvironmentType::Production, ""); },
       [](Outcome& o) { BackendMgr::CallPublic("ping", "", o.ok(), o.fail()); }, "no host"},
      {"never logged in", [] {},
       [](Outcome& o) { BackendMgr::Call("echo", "{}", o.ok(), o.fail()); }, BackendMgr::kCallWithoutLogin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure();
    c.configure();
    engine::LogCapture cap;
    Outcome o;
    c.request(o);
    EXPECT_EQ(o.failures, 1);  // at once
    ASSERT_EQ(o.feedback.size(), 1u);
    EXPECT_NE(o.feedback[0].find(c.reason), std::string::npos) << o.feedback[0];
    for (int i = 0; i < 5; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
    // Needed beside the check on the server's list: a request to the other host would never reach
    // the fake server, but it would be counted here.
    EXPECT_EQ(engine::HttpClient::inFlight(), 0u);
  }
  EXPECT_TRUE(server.seen().empty());
}

TEST_F(BackendClientTest, TheLogsOfAWholeSessionCarryNoSecretField) {
  // Opened before the login so that the login's own lines are searched as well.
  engine::LogCapture cap;
  LogIn();
  // Every call carries its own marker, so a hit in the log names the call that leaked it.
  const std::string params = R"({"marker":"PARAMS-7f3a"})";
  Outcome plain, enc, guest, pub, out;
  BackendMgr::Call("echo", params, plain.ok(), plain.fail());
  ASSERT_TRUE(Until([&] { return plain.done(); }));
  BackendSettings::SetIsEncrypting(true);
  BackendMgr::Call("echo", R"({"marker":"DATA-9c1e"})", enc.ok(), enc.fail());
  BackendMgr::CallGuest("g", R"({"marker":"GUEST-51d0"})", guest.ok(), guest.fail());
  BackendMgr::CallPublic("ping", "PUBLIC-0b2c", pub.ok(), pub.fail());
  ASSERT_TRUE(Until([&] { return enc.done() && guest.done() && pub.done(); }));
  BackendMgr::Logout(out.ok(), out.fail());
  ASSERT_TRUE(Until([&] { return out.done(); }));
  // All five must succeed, or the search would cover shorter logs than a whole session writes.
  ASSERT_EQ(plain.successes + enc.successes + guest.successes + pub.successes + out.successes, 5);

  // Covers the settings, the parameters, the session cookie, texts from the server's replies and
  // the two values derived from the settings.
  std::vector<std::string> secrets = {kSecret, kPassword, kSalt, "PARAMS-7f3a", "DATA-9c1e", "GUEST-51d0",
                                      "PUBLIC-0b2c", "sid=S1", "welcome", "bye-8e2d",
                                      Backend::MD5Sum(std::string(kUser) + kSecret), ServerCipher(true, kPassword)};
  // Adds the field values exactly as they were sent, which brings in the ciphertexts that cannot
  // be listed beforehand.
  for (const auto& s : server.seen()) {
    for (const char* field : {"data", "sign", "hashsum", "params"}) {
      auto it = s.params.find(field);
      // Very short values are left out, as a text like "{}" could stand in a log line for other
      // reasons.
      if (it != s.params.end() && it->second.size() > 3) secrets.push_back(it->second);
    }
  }
  const auto lines = cap.Lines();
  // Six of each are expected: login, plain call, encrypted call, guest call, public call and
  // logout. Comparing rfind from position 0 with 0 is a test for a prefix, and its bool adds 0 or
  // 1.
  int requestLines = 0, replyLines = 0;
  for (const auto& line : lines) {
    requestLines += line.text.rfind("[Backend] =>", 0) == 0;
    replyLines += line.text.rfind("[Backend] <=", 0) == 0;
    for (const auto& s : secrets) EXPECT_EQ(line.text.find(s), std::string::npos) << "[" << s << "] in: " << line.text;
  }
  // The debug log was on: the request and reply lines are there, without the secret fields.
  EXPECT_EQ(requestLines, 6);
  EXPECT_EQ(replyLines, 6);
}

TEST_F(BackendClientTest, AfterDestroyNothingIsSentAndEditorDestroyStartsAfresh) {
  LogIn();
  BackendMgr::Destroy();
  EXPECT_EQ(BackendMgr::backend(), nullptr);
  Outcome o;
  BackendMgr::CallPublic("ping", "", o.ok(), o.fail());
  // Answered on the spot, before any frame, although a public call needs no session: without a
  // client there is nothing to send it.
  EXPECT_EQ(o.feedback, std::vector<std::string>{BackendMgr::kClientGone});
  EXPECT_FALSE(BackendMgr::IsConnected());

  BackendMgr::EditorDestroy();
  // Unlike Destroy, EditorDestroy leaves the way open for a new client, and that one knows nothing
  // of the earlier login or its cookies.
  ASSERT_NE(BackendMgr::backend(), nullptr);
  EXPECT_FALSE(BackendMgr::HadConnection());
  EXPECT_EQ(BackendMgr::backend()->CookieHeader(), "");
}

// ---- pure parts of the protocol ------------------------------------------------------------------------

TEST(BackendProtocol, DigestEntitiesProxyAddressAndAddressRule) {
  // The login tests compute the digest with this same function on both sides, so an error in it
  // would cancel out there. Only fixed digests can reveal one.
  EXPECT_EQ(Backend::MD5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Backend::MD5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");

  // The third pair shows what is left alone: an unknown entity, a single ampersand and an entity
  // without its semicolon.
  const std::pair<const char*, const char*> decodes[] = {
      {"&amp;lt;", "&lt;"},  // one pass
      {"&lt;b&gt; &quot;q&quot; &#039;s&#039; &amp;", "<b> \"q\" 's' &"},
      {"&unknown; & &amp", "&unknown; & &amp"},
      {"", ""},
  };
  for (auto [in, out] : decodes) EXPECT_EQ(Backend::DecodeHtmlEntities(in), out) << in;
  EXPECT_EQ(Backend::EncodeSpecialChars("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#039;&lt;/a&gt;");
  // Encoding gives "&amp;lt; &lt;&amp;&gt;"; one decoding pass turns that back into the input. A
  // second pass would also change the first "&lt;".
  EXPECT_EQ(Backend::DecodeHtmlEntities(Backend::EncodeSpecialChars("&lt; <&>")), "&lt; <&>");

  const std::pair<const char*, bool> addresses[] = {
      {"https://api.example.org/web/", true},
      {"https://api.example.org:8443/web/", true},
      {"http://127.0.0.1:8080/web/", true},
      {"http://127.9.8.7/web/", true},
      {"http://localhost:1/web/", true},
      {"http://[::1]:8080/web/", true},
      {"http://api.example.org/web/", false},
      {"http://10.0.0.5:11080/web/", false},
      {"http://127.0.0.1@evil.example/web/", false},
      {"http://127.0.0.1.evil.example/web/", false},
      {"https:///web/", false},
      {"ftp://127.0.0.1/web/", false},
      {"file:///etc/passwd", false},
      {"https://api.example.org:/web/", false},
      {"https://api.example.org /web/", false},
      {"", false},
  };
  for (auto [url, allowed] : addresses) {
    std::string why;
    EXPECT_EQ(Backend::IsAllowedAddress(url, why), allowed) << url << " " << why;
    if (!allowed) {
      // A refusal has to give its reason, since that text is what the caller's failure handler
      // receives.
      EXPECT_FALSE(why.empty());
    }
  }

  BackendSettings::LoadAsset("/nonexistent/BackendSettings.json");
  BackendSettings::SetHost(EnvironmentType::Production, "api.example.org");
  EXPECT_EQ(BackendMgr::CreateUrlProxy("https://cdn.example.org/a b/c?d=1&e=https://x"),
            "https://api.example.org/web/?action=proxy&r=cdn.example.org%2Fa%20b%2Fc%3Fd%3D1%26e%3Dx");
  EXPECT_EQ(BackendMgr::CreateUrlProxy("http://h/p"), "https://api.example.org/web/?action=proxy&r=h%2Fp");
  // The settings are process-wide, and this test has no fixture to restore them for the tests that
  // follow.
  BackendSettings::ResetForTests();
}

TEST(BackendProtocol, TheMessageCipherIsTheLocalFilesCipherWithItsOwnKey) {
  // Same algorithm as the save files, its own password and salt.
  engine::SceneSystem::Reset();
  BackendMgr::EditorDestroy();
  BackendSettings::LoadAsset("/nonexistent/BackendSettings.json");
  BackendSettings::SetCipher(kPassword, kSalt);
  Backend* client = BackendMgr::backend();
  ASSERT_NE(client, nullptr);
  std::string mine, err, back;
  // The text holds a character of two bytes, so the check covers input outside ASCII. Comparing
  // ciphertexts directly works because key and IV are fixed.
  ASSERT_TRUE(client->Encrypt("{\"x\":\"\xC3\xBC\"}", mine, err)) << err;
  EXPECT_EQ(mine, ServerCipher(true, "{\"x\":\"\xC3\xBC\"}"));
  ASSERT_TRUE(client->Decrypt(mine, back, err));
  EXPECT_EQ(back, "{\"x\":\"\xC3\xBC\"}");
  EXPECT_FALSE(client->Decrypt("not base64!", back, err));
  // Sixteen bytes make one full block and the Base64 is valid, so the text gets as far as the
  // padding check and fails only there.
  EXPECT_FALSE(client->Decrypt(Base64::Encode("0123456789abcdef"), back, err));  // bad padding
  BackendMgr::EditorDestroy();
  engine::SceneSystem::Reset();
  BackendSettings::ResetForTests();
}


// The reply readers over the broken replies of tests/data/corpus/reply (also the fuzzer's seeds): none
// crashes, a failure never quotes the body, and what reads keeps its defaults where the kinds are wrong.
TEST(BackendProtocol, BrokenRepliesOfTheCorpus) {
  namespace fs = std::filesystem;
  // Counted so that an empty or half-filled folder fails the test; the loop alone would pass
  // without checking anything.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(CARDGAME_SOURCE_DIR) / "tests/data/corpus/reply")) {
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    BackendResult r;
    std::string reason, why;
    // Each file goes through the reply reader, the text files too; for those the result is not
    // checked, only that the reader copes with them.
    const bool read = BackendProtocol::ParseReply(text, r, reason);
    const std::string name = entry.path().filename().string();
    // The special names have to be tested before the general branch for .json, which expects the
    // reading to fail.
    if (name == "ok.json") {
      ASSERT_TRUE(read) << reason;
      EXPECT_TRUE(r.IsOk());
      EXPECT_EQ(BackendProtocol::DecodeHtmlEntities(r.response), "&lt;b>");
      EXPECT_EQ(r.feedback, (std::vector<std::string>{"a", "b"}));
    } else if (name == "wrong_kinds.json" || name == "out_of_range.json") {
      // Valid JSON with unusable values is no reading error: the fields keep their defaults, and a
      // status of 0 is not the 1 that marks success.
      ASSERT_TRUE(read) << reason;
      EXPECT_EQ(r.status_code, 0);
      EXPECT_EQ(r.timestamp, 0u);
      EXPECT_TRUE(r.response.empty());
    } else if (name.ends_with(".json")) {
      EXPECT_FALSE(read);
      EXPECT_FALSE(reason.empty());
      // The first eight bytes stand for the whole body. Shorter texts are skipped, as a few
      // characters could appear in the reason by coincidence.
      if (text.size() > 8) {
        EXPECT_EQ(reason.find(text.substr(0, 8)), std::string::npos) << reason;
      }
      EXPECT_FALSE(r.IsOk());
    }
    BackendProtocol::CookiePair c;
    if (name == "set_cookie.txt") {
      ASSERT_TRUE(BackendProtocol::ParseSetCookie(text, c));
      EXPECT_EQ(c.name, "sid");
      // An expired cookie still parses; the flag tells the client to remove the pair, as with
      // Max-Age=0 in the login test.
      EXPECT_TRUE(c.expired);
    }
    if (name == "address.txt") {
      EXPECT_FALSE(BackendProtocol::IsAllowedAddress(text, why));
    }
  }
  EXPECT_GE(files, 10);
}

}  // namespace
