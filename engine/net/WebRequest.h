// An HTTP GET that never blocks the game: the remote settings text and the promotion pictures.
// libcurl's multi interface does the transfer and PollAll(), which the program calls once per
// frame in its input phase, moves every running request on, so a request completes on the game
// thread, before any Update of that frame, with an error text, a body text or a decoded picture.
// A picture is decoded on a worker thread (PictureDecodeQueue): its request completes in a later
// PollAll, once the decode is done, so no frame waits for it. Routines await it (`co_await
// request->Wait();`); destroying a request cancels its transfer.
//
// Only http and https are fetched, for redirects too; TLS peers and host names are verified; a
// body is counted as it arrives and one larger than the cap is an error (a Content-Length is
// not trusted); connect, total and low-speed time-outs end a stuck transfer. Requests to the
// promotion server fail at once, with an error text, while no server address is set.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/PictureDecodeQueue.h"
#include "engine/render/Image.h"
#include "engine/time/Routine.h"

namespace pl {

class WebRequest {
 public:
  enum class Kind { Text, Picture };

  struct Limits {
    size_t maxBodyBytes = 1 << 20;  // bytes; a larger body is an error
    int maxPictureSide = 4096;      // pixels, for width and height each
    long connectSeconds = 15;       // seconds of real time to connect (TLS included)
    long totalSeconds = 60;         // seconds of real time for the whole transfer
    long lowSpeedBytes = 16;        // bytes per second; slower than this for...
    long lowSpeedSeconds = 20;      // ...this many seconds of real time ends the transfer
    long maxRedirects = 5;
  };
  // 1 MiB for texts, 8 MiB for pictures.
  static Limits DefaultLimits(Kind kind);

  // Starts a GET of an absolute http or https address. Any other address fails at once.
  static std::unique_ptr<WebRequest> Get(std::string url, Kind kind = Kind::Text);
  static std::unique_ptr<WebRequest> Get(std::string url, Kind kind, const Limits& limits);
  // A GET of the promotion server's base address followed by `pathAndQuery`
  // ("/ios/app.php?id=..."); fails at once while no base address is set.
  static std::unique_ptr<WebRequest> GetFromServer(std::string_view pathAndQuery,
                                                   Kind kind = Kind::Text);

  // The promotion server's base address (scheme and host, optionally a port and a path), from
  // --promo-url or the file kBaseUrlFile beside the store. Returns false, with a log line, and
  // keeps the old value unless `url` is an http or https address; "" unsets it.
  static bool SetBaseUrl(std::string_view url);
  static const std::string& baseUrl();
  // Reads the base address from the first line of `file`. A missing file returns false
  // quietly; an unreadable or bad one returns false with a log line.
  static bool ReadBaseUrlFile(const std::filesystem::path& file);
  static constexpr const char* kBaseUrlFile = "promo-url.txt";

  // Moves every running transfer on and completes the finished ones. Once per frame, on the
  // game thread; does nothing (and allocates nothing) while no request runs.
  static void PollAll();
  static size_t runningCount();
  // Picture requests whose body has arrived and is being decoded off the game thread.
  static size_t decodingCount();

  struct Key {
    explicit Key() = default;
  };
  // Use Get or GetFromServer; the key keeps construction to them.
  WebRequest(Key, std::string url, Kind kind, const Limits& limits);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  bool done() const { return _done; }
  // Completed without an error.
  bool succeeded() const { return _done && _error.empty(); }
  // Empty unless the request failed.
  const std::string& error() const { return _error; }
  // The body of a text request that succeeded.
  const std::string& text() const { return _text; }
  // The decoded picture of a picture request that succeeded.
  const ImagePtr& picture() const { return _picture; }
  // HTTP status of the last response; 0 when none arrived.
  long status() const { return _status; }
  const std::string& url() const { return _url; }
  Kind kind() const { return _kind; }

  // For routines: `co_await request->Wait();` resumes once the request is done.
  WaitUntil Wait() const {
    return WaitUntil([this] { return _done; });
  }

 private:
  struct Transfer;
  friend struct WebRequestPoller;

  void Start();
  void Fail(std::string error);
  void Complete(int transportResult);
  // The outcome of a finished transfer: a picture goes on to be decoded, anything else is done.
  // `failure` is the transport's error text, "" when a response arrived.
  void Finish(long status, std::string body, bool overflow, std::string failure);
  void Detach();
  void FinishDecode();
  static void FinishDecodes();

  std::string _url;
  Kind _kind;
  Limits _limits;
  std::unique_ptr<Transfer> _transfer;               // while running
  std::shared_ptr<PictureDecodeQueue::Job> _decode;  // while the picture is decoded
  bool _done = false;
  std::string _error;
  std::string _text;
  ImagePtr _picture;
  long _status = 0;
};

}  // namespace pl
