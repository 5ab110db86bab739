#include "data/local/EnvelopeStream.h"

#include <openssl/evp.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileIo.h"
#include "engine/util/JsonText.h"

namespace {

constexpr size_t kWriteBytes = 32u << 10;  // envelope text gathered before each write
constexpr size_t kKeepBytes = 1u << 20;    // a piece grown past this is not kept for reuse
constexpr size_t kSpares = 8;              // emptied pieces kept for the writer to fill again

}  // namespace

// A thread that works one stream at a time. Everything under "one save" is guarded by `m`; the
// buffers below it belong to the thread and keep their capacity (and their pages) between saves.
struct EnvelopeStream::Helper {
  std::mutex m;
  std::condition_variable work;  // to the helper: started, a piece, the end, cancelled
  std::condition_variable told;  // to the writer: written, finished

  // One save.
  bool active = false;
  bool ended = false;
  bool cancelled = false;
  bool written = false;   // every byte written, or the failure known
  bool finished = false;  // synced and closed, or removed
  bool ok = false;
  std::string path;
  std::string head;
  std::shared_ptr<const CipherKey> key;
  std::deque<std::string> pieces;
  std::vector<std::string> spare;
  std::string tmp;
  std::string error;
  size_t bytes = 0;

  // The thread's own.
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string cipher;  // carried bytes, then the cipher bytes of one piece
  std::string out;     // envelope text not yet written
  unsigned char carry[2] = {0, 0};
  size_t carried = 0;

  void Loop() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m);
        work.wait(lock, [this] { return active; });
      }
      Run();
    }
  }

  // The cipher bytes of `piece` after those carried, as Base64 of whole 3-byte groups; the rest carried.
  bool Encode(std::string_view piece, bool last, std::string& err) {
    const size_t need = carried + piece.size() + EVP_MAX_BLOCK_LENGTH;
    if (cipher.size() < need) cipher.resize(need);
    auto* buf = reinterpret_cast<unsigned char*>(cipher.data());
    std::memcpy(buf, carry, carried);
    int len = 0;
    if (piece.size() > static_cast<size_t>(INT32_MAX - EVP_MAX_BLOCK_LENGTH)) {
      err = "cipher update failed: a piece of " + std::to_string(piece.size()) + " bytes";
      return false;
    }
    if (!last) {
      if (EVP_EncryptUpdate(ctx, buf + carried, &len, reinterpret_cast<const unsigned char*>(piece.data()),
                            static_cast<int>(piece.size())) != 1) {
        err = "cipher update failed";
        return false;
      }
    } else if (EVP_EncryptFinal_ex(ctx, buf + carried, &len) != 1) {
      err = "cipher final failed";
      return false;
    }
    const size_t have = carried + static_cast<size_t>(len);
    const size_t whole = last ? have : have / 3 * 3;
    Base64::AppendEncoded(out, std::string_view(cipher.data(), whole));
    carried = have - whole;
    std::memcpy(carry, buf + whole, carried);
    return true;
  }

  bool Flush(int fd, const std::string& target, size_t& total, std::string& err) {
    if (!LocalFileIo::WriteToTemp(fd, out, target, err)) return false;
    total += out.size();
    out.clear();
    return true;
  }

  void Run() {
    std::string target, name, err;
    std::shared_ptr<const CipherKey> k;
    {
      std::lock_guard<std::mutex> lock(m);
      target = path;
      k = key;
      out.assign(head);
    }
    carried = 0;
    size_t total = 0;      // bytes written
    size_t textBytes = 0;  // bytes of record text taken
    const int fd = LocalFileIo::OpenTempBeside(target, name, err);
    bool good = fd >= 0;
    if (good && (!ctx || EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k->key.data(), k->iv.data()) != 1)) {
      err = "cipher init failed";
      good = false;
    }
    bool stop = false;
    for (;;) {
      std::string piece;
      {
        std::unique_lock<std::mutex> lock(m);
        work.wait(lock, [this] { return !pieces.empty() || ended || cancelled; });
        if (cancelled) {
          stop = true;
          break;
        }
        if (pieces.empty()) break;  // ended
        piece = std::move(pieces.front());
        pieces.pop_front();
      }
      textBytes += piece.size();
      // After a failure the rest of the text is only taken, so the writer never waits on a full queue.
      if (good) good = Encode(piece, false, err) && (out.size() < kWriteBytes || Flush(fd, target, total, err));
      piece.clear();
      std::lock_guard<std::mutex> lock(m);
      if (spare.size() < kSpares && piece.capacity() <= kKeepBytes) spare.push_back(std::move(piece));
    }
    if (!stop && good) {
      good = Encode({}, true, err);
      if (good) {
        out += "\"}";
        good = Flush(fd, target, total, err);
      }
    }
    if (out.capacity() > kKeepBytes) std::string().swap(out);
    if (cipher.capacity() > kKeepBytes) std::string().swap(cipher);
    if (!stop) {
      std::lock_guard<std::mutex> lock(m);
      written = true;
      ok = good;
      error = err;
      // The envelope's size also when it was not written whole (the failure's log gives it).
      const size_t cipherBytes = (textBytes / 16 + 1) * 16;  // PKCS7 always adds a block's remainder
      bytes = good ? total : head.size() + Base64::EncodedLength(cipherBytes) + 2;
    }
    told.notify_all();
    if (!stop && good) {
      good = LocalFileIo::FinishTemp(fd, name, target, err);
      if (!good) name.clear();  // FinishTemp removed it
    } else if (fd >= 0) {
      LocalFileIo::AbandonTemp(fd, name);
      name.clear();
    }
    {
      std::lock_guard<std::mutex> lock(m);
      if (stop) {
        written = true;
        good = false;
        err = "cancelled";
      }
      ok = good;
      error = err;
      tmp = name;
      pieces.clear();
      finished = true;
      active = false;
    }
    told.notify_all();
  }
};

namespace {

struct Pool {
  std::mutex m;
  std::vector<EnvelopeStream::Helper*> idle;
};
// Never destroyed: the helpers' threads are never joined and may outlive static destruction. A forked
// child has none of the threads, so it starts an empty pool (the parent's helpers are left as they are).
Pool* g_pool = nullptr;
Pool& Helpers() {
  static const bool made = [] {
    g_pool = new Pool();
    ::pthread_atfork(nullptr, nullptr, [] { g_pool = new Pool(); });
    return true;
  }();
  (void)made;
  return *g_pool;
}

}  // namespace

EnvelopeStream::~EnvelopeStream() { Cancel(); }

bool EnvelopeStream::Start(const std::string& path, uint32_t saveiter, std::string& error) {
  Cancel();
  Cipher::EnsureKey();
  std::shared_ptr<const CipherKey> key = Cipher::CurrentKey();
  if (!key) {
    error = "cipher key is not set";
    return false;
  }
  {
    Pool& pool = Helpers();
    std::lock_guard<std::mutex> lock(pool.m);
    if (!pool.idle.empty()) {
      helper_ = pool.idle.back();
      pool.idle.pop_back();
    }
  }
  if (!helper_) {
    helper_ = new Helper();
    std::thread([h = helper_] { h->Loop(); }).detach();
  }
  {
    std::lock_guard<std::mutex> lock(helper_->m);
    Helper& h = *helper_;
    h.path = path;
    h.head.clear();
    // {"v":0,"si":N,"cmp":0,"en":1,"dt":"  -- as LocalSaveData::WriteEnvelope begins it.
    h.head += "{\"v\":0,\"si\":";
    engine::json::text::AppendUInt(h.head, saveiter);
    h.head += ",\"cmp\":0,\"en\":1,\"dt\":\"";
    h.key = std::move(key);
    h.ended = h.cancelled = h.written = h.finished = h.ok = false;
    h.tmp.clear();
    h.error.clear();
    h.bytes = 0;
    h.active = true;
  }
  helper_->work.notify_one();
  text_.clear();
  text_.reserve(kPieceBytes + (kPieceBytes >> 2));
  bytes_ = 0;
  return true;
}

void EnvelopeStream::Send() {
  std::string next;
  {
    std::lock_guard<std::mutex> lock(helper_->m);
    helper_->pieces.push_back(std::move(text_));
    if (!helper_->spare.empty()) {
      next = std::move(helper_->spare.back());
      helper_->spare.pop_back();
    }
  }
  helper_->work.notify_one();
  text_ = std::move(next);
  text_.clear();
  text_.reserve(kPieceBytes + (kPieceBytes >> 2));
}

void EnvelopeStream::EndText() {
  if (!helper_) return;
  if (!text_.empty()) Send();
  {
    std::lock_guard<std::mutex> lock(helper_->m);
    helper_->ended = true;
  }
  helper_->work.notify_one();
}

bool EnvelopeStream::AwaitWritten(std::string& error) {
  if (!helper_) {
    error = "no envelope stream";
    return false;
  }
  std::unique_lock<std::mutex> lock(helper_->m);
  helper_->told.wait(lock, [this] { return helper_->written; });
  bytes_ = helper_->bytes;
  if (!helper_->ok) error = helper_->error;
  return helper_->ok;
}

std::string EnvelopeStream::AwaitDurable(std::string& error) {
  if (!helper_) {
    error = "no envelope stream";
    return {};
  }
  std::string tmp;
  {
    std::unique_lock<std::mutex> lock(helper_->m);
    helper_->told.wait(lock, [this] { return helper_->finished; });
    if (helper_->ok) tmp = helper_->tmp;
    else error = helper_->error;
  }
  Release();
  return tmp;
}

void EnvelopeStream::Cancel() {
  if (!helper_) return;
  std::string tmp;
  {
    std::unique_lock<std::mutex> lock(helper_->m);
    helper_->cancelled = true;
    helper_->work.notify_one();
    helper_->told.wait(lock, [this] { return helper_->finished; });
    if (helper_->ok) tmp = helper_->tmp;  // it had ended before the cancel came
  }
  if (!tmp.empty()) LocalFileIo::DiscardTemp(tmp);
  Release();
}

void EnvelopeStream::Release() {
  Helper* h = helper_;
  helper_ = nullptr;
  {
    std::lock_guard<std::mutex> lock(h->m);
    h->key.reset();
  }
  Pool& pool = Helpers();
  std::lock_guard<std::mutex> lock(pool.m);
  pool.idle.push_back(h);
}
