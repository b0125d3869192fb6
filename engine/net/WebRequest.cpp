#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/log/Log.h"
#include "engine/net/PictureDecoder.h"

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

// Process-wide multi handle and the list of running requests; game thread only.
struct WebRequestPoller {
  CURLM* multi = nullptr;
  std::vector<WebRequest*> running;
  std::vector<WebRequest*> decoding;  // bodies handed to the decode worker

  static WebRequestPoller& Get() {
    static WebRequestPoller poller;
    return poller;
  }

  CURLM* Multi() {
    if (!multi) {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      // Kept for the life of the process: requests may still be cancelled during exit.
      multi = curl_multi_init();
    }
    return multi;
  }
};

namespace {

std::string g_baseUrl;

bool IsWebAddress(std::string_view url) {
  auto after = [&](std::string_view scheme) {
    return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme &&
           url[scheme.size()] != '/';
  };
  return after("http://") || after("https://");
}

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n";
  size_t a = s.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

}  // namespace

WebRequest::Limits WebRequest::DefaultLimits(Kind kind) {
  Limits l;
  if (kind == Kind::Picture) l.maxBodyBytes = 8 << 20;
  return l;
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, Kind kind) {
  return Get(std::move(url), kind, DefaultLimits(kind));
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, Kind kind, const Limits& limits) {
  auto r = std::make_unique<WebRequest>(Key{}, std::move(url), kind, limits);
  r->Start();
  return r;
}

std::unique_ptr<WebRequest> WebRequest::GetFromServer(std::string_view pathAndQuery, Kind kind) {
  if (g_baseUrl.empty()) {
    auto r =
        std::make_unique<WebRequest>(Key{}, std::string(pathAndQuery), kind, DefaultLimits(kind));
    r->Fail("no promotion server address is set (--promo-url)");
    return r;
  }
  std::string url = g_baseUrl;
  if (!pathAndQuery.empty() && pathAndQuery.front() != '/') url += '/';
  url += pathAndQuery;
  return Get(std::move(url), kind);
}

bool WebRequest::SetBaseUrl(std::string_view url) {
  url = Trim(url);
  if (url.empty()) {
    g_baseUrl.clear();
    return true;
  }
  if (!IsWebAddress(url) || url.find_first_of(" \t\r\n") != std::string_view::npos) {
    Log::Error("Promotion server address \"{}\" is not an http:// or https:// address", url);
    return false;
  }
  while (url.ends_with('/')) url.remove_suffix(1);
  g_baseUrl = std::string(url);
  return true;
}

const std::string& WebRequest::baseUrl() {
  return g_baseUrl;
}

bool WebRequest::ReadBaseUrlFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) {
    Log::Error("Cannot read the promotion server address from {}", file.string());
    return false;
  }
  if (Trim(line).empty()) {
    Log::Error("{} holds no promotion server address", file.string());
    return false;
  }
  return SetBaseUrl(line);
}

WebRequest::WebRequest(Key, std::string url, Kind kind, const Limits& limits)
    : _url(std::move(url)), _kind(kind), _limits(limits) {}

WebRequest::~WebRequest() {
  Detach();
}

void WebRequest::Fail(std::string error) {
  _done = true;
  _error = std::move(error);
}

void WebRequest::Start() {
  if (!IsWebAddress(_url)) {
    Fail("only http and https addresses are fetched: \"" + _url + "\"");
    return;
  }
  WebRequestPoller& p = WebRequestPoller::Get();
  CURLM* multi = p.Multi();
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
  curl_multi_remove_handle(p.multi, _transfer->easy);
  _transfer.reset();
  p.running.erase(std::remove(p.running.begin(), p.running.end(), this), p.running.end());
}

void WebRequest::Complete(int curlResult) {
  Transfer& t = *_transfer;
  const auto result = static_cast<CURLcode>(curlResult);
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &_status);
  std::string body = std::move(t.body);
  bool overflow = t.overflow;
  std::string detail = t.errorText;
  Detach();
  _done = true;

  if (result == CURLE_OK && !overflow && _status >= 200 && _status <= 299 &&
      _kind == Kind::Picture) {
    // Done once the worker has decoded it: see FinishDecode.
    _done = false;
    _decode = PictureDecodeQueue::Submit(std::move(body), _limits.maxPictureSide);
    WebRequestPoller::Get().decoding.push_back(this);
    return;
  }
  if (overflow || result == CURLE_FILESIZE_EXCEEDED) {
    _error = fmt::format("the response is larger than {} bytes", _limits.maxBodyBytes);
  } else if (result != CURLE_OK) {
    _error = curl_easy_strerror(result);
    if (!detail.empty()) _error += ": " + detail;
  } else if (_status < 200 || _status > 299) {
    _error = fmt::format("HTTP status {}", _status);
  } else {
    _text = std::move(body);
  }
}

void WebRequest::FinishDecode() {
  std::shared_ptr<PictureDecodeQueue::Job> job = std::move(_decode);
  std::erase(WebRequestPoller::Get().decoding, this);
  _error = std::move(job->result.error);
  _picture = std::move(job->result.picture);
  _done = true;
}

void WebRequest::PollAll() {
  WebRequestPoller& p = WebRequestPoller::Get();
  // Backwards: a finished decode leaves the list.
  for (size_t i = p.decoding.size(); i-- > 0;) {
    if (i < p.decoding.size() && p.decoding[i]->_decode->done.load(std::memory_order_acquire))
      p.decoding[i]->FinishDecode();
  }
  if (p.running.empty()) return;
  int still = 0;
  curl_multi_perform(p.multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(p.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest* request = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
    // Read before Complete: removing the handle invalidates the message.
    CURLcode result = msg->data.result;
    if (request && request->_transfer && request->_transfer->easy == msg->easy_handle)
      request->Complete(result);
  }
}

size_t WebRequest::runningCount() {
  return WebRequestPoller::Get().running.size();
}

size_t WebRequest::decodingCount() {
  return WebRequestPoller::Get().decoding.size();
}

}  // namespace pl
