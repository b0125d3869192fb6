// The web requests' transfers on the browser's fetch (the web build). The browser delivers a
// transfer's outcome between frames; PollAll completes it on the game thread, as on the desktop.
//
// What the browser keeps to itself: connecting, redirects (their number and which protocols)
// and TLS are its own, and so is a stalled transfer's end; the total time-out is the request's,
// and the body cap is checked as bytes arrive and once more on the whole body. A promotion
// server on another origin than the page must send CORS headers.
#include "engine/net/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/net/WebRequestPoller.h"

namespace pl {

struct WebRequest::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  size_t maxBytes = 0;
  bool finished = false;  // the browser delivered the outcome: PollAll completes it
  bool failed = false;    // no response (network error, time-out, refused by CORS)
  bool overflow = false;

  ~Transfer() {
    // Closing a running fetch aborts it; its callbacks no longer come.
    if (fetch) emscripten_fetch_close(fetch);
  }

  static Transfer* Of(emscripten_fetch_t* f) { return static_cast<Transfer*>(f->userData); }
  static void OnSuccess(emscripten_fetch_t* f) { Of(f)->finished = true; }
  static void OnError(emscripten_fetch_t* f) {
    Transfer* t = Of(f);
    t->finished = true;
    // An HTTP error status is a response; status 0 means none came.
    t->failed = f->status == 0;
  }
  static void OnProgress(emscripten_fetch_t* f) {
    Transfer* t = Of(f);
    if (f->dataOffset + f->numBytes > t->maxBytes || f->totalBytes > t->maxBytes) {
      t->overflow = true;
      t->finished = true;
    }
  }
};

// Here, where the transport's Transfer is a complete type.
WebRequest::WebRequest(Key, std::string url, Kind kind, const Limits& limits)
    : _url(std::move(url)), _kind(kind), _limits(limits) {}

WebRequest::~WebRequest() {
  Detach();
}

void WebRequest::Start() {
  if (!IsWebAddress(_url)) {
    Fail("only http and https addresses are fetched: \"" + _url + "\"");
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->maxBytes = _limits.maxBodyBytes;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, _limits.totalSeconds)) * 1000;
  attr.userData = t.get();
  attr.onsuccess = &Transfer::OnSuccess;
  attr.onerror = &Transfer::OnError;
  attr.onprogress = &Transfer::OnProgress;
  t->fetch = emscripten_fetch(&attr, _url.c_str());
  if (!t->fetch) {
    Fail("the web request could not be started");
    return;
  }
  _transfer = std::move(t);
  WebRequestPoller::Get().running.push_back(this);
}

void WebRequest::Detach() {
  WebRequestPoller& p = WebRequestPoller::Get();
  if (_decode) {
    _decode->cancelled = true;
    _decode.reset();
    std::erase(p.decoding, this);
  }
  if (!_transfer) return;
  _transfer.reset();
  std::erase(p.running, this);
}

void WebRequest::Complete(int) {
  Transfer& t = *_transfer;
  const emscripten_fetch_t* f = t.fetch;
  const long status = t.failed ? 0 : f->status;
  const bool overflow = t.overflow || f->numBytes > t.maxBytes;
  std::string body;
  if (!overflow && !t.failed && f->data) body.assign(f->data, static_cast<size_t>(f->numBytes));
  std::string failure;
  if (t.failed && !overflow) {
    failure = "the request failed in the browser";
    if (f->statusText[0]) failure += std::string(": ") + f->statusText;
  }
  Detach();
  Finish(status, std::move(body), overflow, std::move(failure));
}

void WebRequest::PollAll() {
  FinishDecodes();
  WebRequestPoller& p = WebRequestPoller::Get();
  // Backwards: a completed request leaves the list.
  for (size_t i = p.running.size(); i-- > 0;) {
    if (i < p.running.size() && p.running[i]->_transfer->finished) p.running[i]->Complete(0);
  }
}

}  // namespace pl
