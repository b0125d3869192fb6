/*
 * Creates web requests, settles how each one ends and keeps the promotion server address that
 * GetFromServer puts in front of paths. Finish completes a text request or a failed one at once,
 * but a successful picture download first goes to the decode queue. Such a request waits in the
 * poller's `decoding` list until FinishDecodes finds its job done, and only then counts as done
 * itself.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/log/Log.h"
#include "engine/net/PictureDecoder.h"
#include "engine/net/WebRequestPoller.h"

namespace pl {

namespace {

// Empty while no server is set; otherwise a trimmed address without trailing slashes, which
// GetFromServer depends on when joining.
std::string g_baseUrl;

}  // namespace

WebRequestPoller& WebRequestPoller::Get() {
  static WebRequestPoller poller;
  return poller;
}

bool IsWebAddress(std::string_view url) {
  auto after = [&](std::string_view scheme) {
    return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme &&
           url[scheme.size()] != '/';
  };
  return after("http://") || after("https://");
}

namespace {

// Returns a view into the argument, so the original text must outlive it. For "  ab\n" the bounds
// are 2 and 3, giving two characters; text of blanks alone gives an empty view.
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
  // 8 << 20 is 8,388,608 bytes, or 8 MiB; other kinds keep the default of Limits.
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
    // The caller gets a request that is already done and failed, not a null pointer, so it can
    // handle this like any other error. It is never started.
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
  // A blank address is a valid way to remove the server setting.
  if (url.empty()) {
    g_baseUrl.clear();
    return true;
  }
  // Outer blanks are already trimmed, so any found here are inside the address. A refusal keeps
  // the previous one.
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
  // A file that does not exist is no error and is not logged; the error code overload avoids an
  // exception.
  if (!std::filesystem::exists(file, ec)) return false;
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) {
    Log::Error("Cannot read the promotion server address from {}", file.string());
    return false;
  }
  // Checked here because SetBaseUrl would take a blank line as a wish to clear the address and
  // report success.
  if (Trim(line).empty()) {
    Log::Error("{} holds no promotion server address", file.string());
    return false;
  }
  return SetBaseUrl(line);
}

void WebRequest::Fail(std::string error) {
  _done = true;
  _error = std::move(error);
}

void WebRequest::Finish(long status, std::string body, bool overflow, std::string failure) {
  _status = status;
  _done = true;
  // Only a complete picture with a 2xx status is worth decoding; the other outcomes are settled
  // below.
  if (failure.empty() && !overflow && _status >= 200 && _status <= 299 && _kind == Kind::Picture) {
    // Done once the worker has decoded it: see FinishDecode.
    _done = false;
    _decode = PictureDecodeQueue::Submit(std::move(body), _limits.maxPictureSide);
    // The list holds a plain pointer, so the request must stay alive until FinishDecode removes it
    // or be taken off the list before it goes.
    WebRequestPoller::Get().decoding.push_back(this);
    return;
  }
  // The order decides which message wins: overflow, then a transfer failure, then the HTTP status.
  if (overflow) {
    _error = fmt::format("the response is larger than {} bytes", _limits.maxBodyBytes);
  } else if (!failure.empty()) {
    _error = std::move(failure);
  } else if (_status < 200 || _status > 299) {
    _error = fmt::format("HTTP status {}", _status);
  } else {
    _text = std::move(body);
  }
}

void WebRequest::FinishDecode() {
  // Taking the job out of the member keeps it alive for this function and releases the request's
  // share of it at the end.
  std::shared_ptr<PictureDecodeQueue::Job> job = std::move(_decode);
  std::erase(WebRequestPoller::Get().decoding, this);
  // A failed decode supplies the error and a successful one the picture, so the outcome needs no
  // separate flag.
  _error = std::move(job->result.error);
  _picture = std::move(job->result.picture);
  _done = true;
}

void WebRequest::FinishDecodes() {
  WebRequestPoller& p = WebRequestPoller::Get();
  // Backwards: a finished decode leaves the list.
  for (size_t i = p.decoding.size(); i-- > 0;) {
    // Acquire order pairs with the worker's release store, so the result is complete when
    // FinishDecode reads it. Going backwards, an erase shifts only entries already visited.
    if (i < p.decoding.size() && p.decoding[i]->_decode->done.load(std::memory_order_acquire))
      p.decoding[i]->FinishDecode();
  }
}

size_t WebRequest::runningCount() {
  return WebRequestPoller::Get().running.size();
}

size_t WebRequest::decodingCount() {
  return WebRequestPoller::Get().decoding.size();
}

}  // namespace pl
