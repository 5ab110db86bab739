#pragma once
// An enciphered envelope file written while its record text is still being made. The text is handed
// over in pieces to a helper thread that ciphers each one (the CBC chain runs on across pieces),
// Base64-encodes it (the one or two bytes that do not fill a group wait for the next piece) and writes
// it to a new temporary file beside the target (LocalFileIo::OpenTempBeside). So the file's creation,
// the cipher, the encoding and the copy into the page cache overlap the making of the text instead of
// following it. The file holds exactly what LocalSaveData::WriteEnvelope makes of the whole text with
// `en` 1 and `cmp` 0.
//
//   EnvelopeStream s;
//   if (!s.Start(path, saveiter, error)) ...;  // no cipher key: nothing created
//   while (...) { append to s.Text(); s.Offer(); }  // a full piece goes over
//   s.EndText();                                // the rest; the helper then fsyncs the file
//   s.AwaitWritten(error);                      // every byte written (not yet durable)
//   tmp = s.AwaitDurable(error);                // synced and closed; "" with `error` (file removed)
//   s.Cancel();                                 // instead, at any point: the temporary file removed
//
// One stream belongs to one thread. Helpers are kept (with their buffers) for the next save; each
// running stream has its own.
#include <cstddef>
#include <cstdint>
#include <string>

class EnvelopeStream {
 public:
  // A piece goes over once the text holds this much (a record element more at most).
  static constexpr size_t kPieceBytes = 16u << 10;

  EnvelopeStream() = default;
  EnvelopeStream(const EnvelopeStream&) = delete;
  EnvelopeStream& operator=(const EnvelopeStream&) = delete;
  ~EnvelopeStream();  // cancels a stream still running

  // Starts the envelope of a file that will replace `path`. False with `error` when no cipher key is
  // set (nothing is created then). A failure to create the file shows in AwaitWritten.
  bool Start(const std::string& path, uint32_t saveiter, std::string& error);
  // The text so far that has not gone over yet; append to it.
  std::string& Text() { return text_; }
  // Hands the text over once it holds a whole piece.
  void Offer() {
    if (text_.size() >= kPieceBytes) Send();
  }
  // The text is complete: the rest goes over, and the helper ends the envelope and then syncs the file.
  void EndText();
  // Waits until every byte of the envelope is written to the temporary file. False with `error` when
  // the file could not be created or written, or the text not enciphered.
  bool AwaitWritten(std::string& error);
  // Waits until the file is synced and closed: its path, or "" with `error` (the file is then removed).
  std::string AwaitDurable(std::string& error);
  // Stops the stream; the temporary file is removed. Nothing happens when it has ended.
  void Cancel();
  // Bytes of the envelope written (after AwaitWritten).
  size_t Bytes() const { return bytes_; }

  struct Helper;  // a kept helper thread (EnvelopeStream.cpp)

 private:
  void Send();
  void Release();
  Helper* helper_ = nullptr;
  std::string text_;
  size_t bytes_ = 0;
};
