// The web requests' transfers on libcurl's multi interface (the desktop build).
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <vector>

#include "engine/net/WebRequestPoller.h"

namespace pl {

// The libcurl side of one running request. The write callback sees only this, so the body cap
// is enforced where the bytes arrive.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  std::string body;
  size_t maxBytes = 0;
  bool overflow = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > t->maxBytes - std::min(t->maxBytes, t->body.size())) {
      t->overflow = true;
      return 0;  // anything but `bytes` aborts the transfer
    }
    t->body.append(data, bytes);
    return bytes;
  }
};

namespace {

// The process-wide multi handle; game thread only. Kept for the life of the process: requests
// may still be cancelled during exit.
CURLM* Multi() {
  static CURLM* multi = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_multi_init();
  }();
  return multi;
}

}  // namespace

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
  WebRequestPoller& p = WebRequestPoller::Get();
  CURLM* multi = Multi();
  auto t = std::make_unique<Transfer>();
  t->easy = multi ? curl_easy_init() : nullptr;
  if (!t->easy) {
    Fail("the web request could not be set up");
    return;
  }
  t->maxBytes = _limits.maxBodyBytes;
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, _url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, _limits.maxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, _limits.connectSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, _limits.totalSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, _limits.lowSpeedBytes);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, _limits.lowSpeedSeconds);
  // Refuses early when the server announces a larger body; the count in OnWrite is the check
  // that holds whatever the server announces.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_limits.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Parkline/0.1");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    Fail("the web request could not be started");
    return;
  }
  _transfer = std::move(t);
  p.running.push_back(this);
}

void WebRequest::Detach() {
  WebRequestPoller& p = WebRequestPoller::Get();
  if (_decode) {
    _decode->cancelled = true;
    _decode.reset();
    std::erase(p.decoding, this);
  }
  if (!_transfer) return;
  curl_multi_remove_handle(Multi(), _transfer->easy);
  _transfer.reset();
  p.running.erase(std::remove(p.running.begin(), p.running.end(), this), p.running.end());
}

void WebRequest::Complete(int transportResult) {
  Transfer& t = *_transfer;
  const auto result = static_cast<CURLcode>(transportResult);
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  std::string body = std::move(t.body);
  const bool overflow = t.overflow || result == CURLE_FILESIZE_EXCEEDED;
  std::string failure;
  if (result != CURLE_OK && !overflow) {
    failure = curl_easy_strerror(result);
    if (t.errorText[0]) failure += std::string(": ") + t.errorText;
  }
  Detach();
  Finish(status, std::move(body), overflow, std::move(failure));
}

void WebRequest::PollAll() {
  FinishDecodes();
  if (WebRequestPoller::Get().running.empty()) return;
  CURLM* multi = Multi();
  int still = 0;
  curl_multi_perform(multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest* request = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
    // Read before Complete: removing the handle invalidates the message.
    CURLcode result = msg->data.result;
    if (request && request->_transfer && request->_transfer->easy == msg->easy_handle)
      request->Complete(result);
  }
}

}  // namespace pl
