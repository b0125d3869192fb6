/*
 * Runs WebRequest against an HTTP server on this machine, with one route for each behaviour under
 * test. A test starts a request with Get, drives it with PollUntil until it is done, then reads
 * its text, picture or error. The base URL and the running and decoding counts are static, so they
 * outlive a single test: the fixture clears the URL on both sides, and several tests check that
 * the counts return to zero.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "LocalHttpServer.h"
#include "TestPictures.h"
#include "engine/log/Log.h"

namespace pl {
namespace {

using test::LocalHttpServer;
using test::PollUntil;

// Each test gets its own server and its own stall state. The /stall handler waits on the fixture's
// mutex and condition variable from a server thread, which is why the order of steps in TearDown
// matters.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    WebRequest::SetBaseUrl("");
    // The routes are all registered before Start, so no request can arrive while the table is
    // still being filled.
    auto& s = http.server();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("hello", "text/plain");
    });
    s.Get("/error500", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content("oops", "text/plain");
    });
    // Exactly the 1000 bytes that the caps test allows; /big is one byte over. Together they pin
    // the limit as inclusive.
    s.Get("/exact", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(1000, 'x'), "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(1001, 'x'), "text/plain");
    });
    // No Content-Length: only counting the bytes as they arrive can catch it.
    s.Get("/chunked-big", [](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of bytes sent so far. Chunks of 600 go out at 0, 600 and 1200,
        // and the call at 1800 ends the body. A cap of 1000 is passed during the second chunk.
        if (offset >= 1800) {
          sink.done();
          return true;
        }
        std::string part(600, 'y');
        return sink.write(part.data(), part.size());
      });
    });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
    s.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& r) {
      r.set_redirect("ftp://127.0.0.1/settings.txt");
    });
    s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& r) {
      r.set_redirect("file:///etc/hostname");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    // Holds the reply until Release is called or ten seconds pass. The predicate guards against
    // spurious wakeups and lets a request that arrives after Release through at once.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(stallMutex);
      stallRelease.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
      r.set_content("late", "text/plain");
    });
    s.Get("/pattern.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(test::MakePicture(5, 4, test::PictureFile::Png), "image/png");
    });
    s.Get("/large.png", [](const httplib::Request&, httplib::Response& r) {
      // Encoded on the first request and then reused, so the second download of this picture does
      // not pay for the encoding again.
      static const std::string large = test::MakePicture(2048, 2048, test::PictureFile::Png, true);
      r.set_content(large, "image/png");
    });
    // The content type claims a PNG, so only a look at the bytes themselves can expose this body.
    s.Get("/page.html", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<html>not a picture</html>", "image/png");
    });
    http.Start();
  }
  void TearDown() override {
    // Comes before Stop so that a handler still waiting in /stall can return, rather than hold its
    // server thread for the rest of the ten seconds.
    Release();
    http.Stop();
    WebRequest::SetBaseUrl("");
  }
  void Release() {
    {
      // The flag changes under the mutex. Otherwise a handler could test it, find it false and
      // miss the notification just before going to sleep.
      std::lock_guard lock(stallMutex);
      released = true;
    }
    stallRelease.notify_all();
  }

  // Members are destroyed in reverse order, the server last. TearDown has to stop it while the
  // mutex and condition variable used by its handler still exist.
  LocalHttpServer http;
  std::mutex stallMutex;
  std::condition_variable stallRelease;
  bool released = false;
};

TEST_F(WebRequestTest, BodiesErrorsCapsAndRedirects) {
  WebRequest::Limits limits = WebRequest::DefaultLimits(WebRequest::Kind::Text);
  // Lowered from the default so that bodies of 1000 and 1001 bytes fall on either side of it.
  limits.maxBodyBytes = 1000;
  // An address where nothing accepts connections, for the one case that fails before any HTTP is
  // spoken.
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(LocalHttpServer::RefusedPort()) + "/ok";
  struct Case {
    std::string url;
    bool ok;
    std::string expected;  // the body, or a fragment of the error
  } cases[] = {
      {http.Url("/ok"), true, "hello"},
      {http.Url("/error500"), false, "HTTP status 500"},
      {http.Url("/missing"), false, "HTTP status 404"},
      {http.Url("/exact"), true, std::string(1000, 'x')},
      {http.Url("/big"), false, "larger than 1000 bytes"},
      {http.Url("/chunked-big"), false, "larger than 1000 bytes"},
      {http.Url("/redirect"), true, "hello"},
      {http.Url("/redirect-ftp"), false, "Unsupported protocol"},
      {http.Url("/redirect-file"), false, "Unsupported protocol"},
      {http.Url("/loop"), false, "redirects"},
      {refused, false, "connect"},
  };
  for (const Case& c : cases) {
    auto r = WebRequest::Get(c.url, WebRequest::Kind::Text, limits);
    // Holds for failures as well: even the refused connection is reported through a poll, not from
    // inside Get.
    EXPECT_FALSE(r->done()) << c.url << " completes only when polled";
    ASSERT_TRUE(PollUntil([&] { return r->done(); })) << c.url;
    EXPECT_EQ(r->succeeded(), c.ok) << c.url << ": " << r->error();
    if (c.ok) {
      EXPECT_EQ(r->text(), c.expected) << c.url;
      EXPECT_EQ(r->status(), 200) << c.url;
    } else {
      EXPECT_NE(r->error().find(c.expected), std::string::npos) << c.url << ": " << r->error();
      // A failed request exposes no body, neither the "oops" sent with status 500 nor the part of
      // an oversized body that had already arrived.
      EXPECT_TRUE(r->text().empty()) << c.url;
    }
  }
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

TEST_F(WebRequestTest, OnlyWebAddressesAreFetchedAndOthersFailAtOnce) {
  // Besides foreign schemes, the list has a string that merely starts with the letters HTTP, an
  // empty one, and two addresses with a valid scheme but no host.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                          "HTTP-ish", "", "http://", "https:///path"}) {
    auto r = WebRequest::Get(url);
    // No poll comes before this check. The address is judged inside Get, and the request never
    // counts as running.
    EXPECT_TRUE(r->done()) << url;
    EXPECT_NE(r->error().find("only http and https"), std::string::npos) << url;
  }
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

TEST_F(WebRequestTest, ThePromotionServerAddress) {
  // Unset: a request fails at once, before any poll, with an error text.
  auto unset = WebRequest::GetFromServer("/ok");
  EXPECT_TRUE(unset->done());
  EXPECT_FALSE(unset->succeeded());
  EXPECT_NE(unset->error().find("no promotion server"), std::string::npos);

  // Bad addresses are refused and keep the one that was set.
  ASSERT_TRUE(WebRequest::SetBaseUrl(http.base() + "/"));
  // The trailing slash is dropped, so joining the base with "/ok" gives a single slash, as the
  // url() check below confirms.
  EXPECT_EQ(WebRequest::baseUrl(), http.base());
  for (const char* bad : {"ftp://example.org", "example.org", "http://", "http://a b"})
    EXPECT_FALSE(WebRequest::SetBaseUrl(bad)) << bad;
  EXPECT_EQ(WebRequest::baseUrl(), http.base());

  auto r = WebRequest::GetFromServer("/ok");
  ASSERT_TRUE(PollUntil([&] { return r->done(); }));
  EXPECT_EQ(r->text(), "hello");
  EXPECT_EQ(r->url(), http.Url("/ok"));

  // The file beside the store: its first line, trimmed.
  auto dir = std::filesystem::temp_directory_path() / ("pl_promo_" + std::to_string(::getpid()));
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  std::filesystem::create_directories(dir);
  auto file = dir / WebRequest::kBaseUrlFile;
  EXPECT_FALSE(WebRequest::ReadBaseUrlFile(file)) << "absent";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the file is read.
  std::ofstream(file) << "  https://promo.example.org/  \nignored\n";
  EXPECT_TRUE(WebRequest::ReadBaseUrlFile(file));
  EXPECT_EQ(WebRequest::baseUrl(), "https://promo.example.org");
  std::ofstream(file) << "promo.example.org\n";
  // A line without a scheme is refused, and the address read before it stays in force.
  EXPECT_FALSE(WebRequest::ReadBaseUrlFile(file));
  EXPECT_EQ(WebRequest::baseUrl(), "https://promo.example.org");
  std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, ASelfSignedCertificateIsRefused) {
  auto dir = std::filesystem::temp_directory_path() / ("pl_tls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  // Without a working openssl command there is nothing to serve, so the test is skipped rather
  // than failed.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl could not make a certificate";
  LocalHttpServer tls(cert, key);
  ASSERT_TRUE(tls.valid());
  tls.server().Get("/ok", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("secret", "text/plain");
  });
  tls.Start();
  auto r = WebRequest::Get(tls.Url("/ok"));
  ASSERT_TRUE(PollUntil([&] { return r->done(); }));
  EXPECT_FALSE(r->succeeded());
  EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
  // The server was ready to send "secret"; none of it may show up in the refused request.
  EXPECT_TRUE(r->text().empty());
  tls.Stop();
  std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, AStuckTransferTimesOut) {
  WebRequest::Limits limits = WebRequest::DefaultLimits(WebRequest::Kind::Text);
  // One second for the whole transfer, well under the ten that the handler may hold its reply, so
  // the timeout is what ends the request.
  limits.totalSeconds = 1;
  auto r = WebRequest::Get(http.Url("/stall"), WebRequest::Kind::Text, limits);
  ASSERT_TRUE(PollUntil([&] { return r->done(); }, 8));
  EXPECT_NE(r->error().find("Timeout"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, DestroyingARunningRequestCancelsIt) {
  auto stalled = WebRequest::Get(http.Url("/stall"));
  auto other = WebRequest::Get(http.Url("/ok"));
  EXPECT_EQ(WebRequest::runningCount(), 2u);
  // One poll between starting and dropping, so that the request is cancelled after polling has
  // begun rather than straight after Get.
  WebRequest::PollAll();
  stalled.reset();
  // Destruction takes the request out of the count at once, with no further poll, and the other
  // transfer carries on undisturbed.
  EXPECT_EQ(WebRequest::runningCount(), 1u);
  ASSERT_TRUE(PollUntil([&] { return other->done(); }));
  EXPECT_EQ(other->text(), "hello");
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

TEST_F(WebRequestTest, PicturesArriveDecodedAndOtherBodiesAreErrors) {
  auto png = WebRequest::Get(http.Url("/pattern.png"), WebRequest::Kind::Picture);
  auto page = WebRequest::Get(http.Url("/page.html"), WebRequest::Kind::Picture);
  // Both requests are in flight together, so a bad picture must not spoil the good one beside it.
  ASSERT_TRUE(PollUntil([&] { return png->done() && page->done(); }));
  ASSERT_TRUE(png->succeeded()) << png->error();
  ASSERT_TRUE(png->picture());
  EXPECT_EQ(png->picture()->width, 5);
  EXPECT_EQ(png->picture()->height, 4);
  // The red channel at x = 2 is 40 * 2 = 80.
  EXPECT_EQ(png->picture()->Pixel(2, 3)[0], test::PatternPixel(2, 3)[0]);
  EXPECT_FALSE(page->succeeded());
  EXPECT_FALSE(page->picture());
  EXPECT_NE(page->error().find("not a PNG or JPEG"), std::string::npos) << page->error();
}

// A large picture is decoded on the worker: the poll that receives its body leaves the request
// running, later polls (frames) go on meanwhile, and the picture arrives whole. A request
// destroyed while its picture is decoded leaves nothing behind.
TEST_F(WebRequestTest, PicturesAreDecodedOffTheGameThread) {
  auto large = WebRequest::Get(http.Url("/large.png"), WebRequest::Kind::Picture);
  // The running count covers transfers only. It drops to 0 when the body is in, while the decoding
  // count keeps the request at 1 until its picture is handed over.
  ASSERT_TRUE(PollUntil([] { return WebRequest::runningCount() == 0; }));
  EXPECT_FALSE(large->done()) << "the body was decoded inside the poll that received it";
  EXPECT_EQ(WebRequest::decodingCount(), 1u);
  ASSERT_TRUE(PollUntil([&] { return large->done(); }));
  ASSERT_TRUE(large->succeeded()) << large->error();
  EXPECT_EQ(large->picture()->width, 2048);
  EXPECT_EQ(large->picture()->height, 2048);
  // The far corner in the flat colour's red, which shows that the picture was decoded to its last
  // row and column.
  EXPECT_EQ(large->picture()->Pixel(2047, 2047)[0], 200);
  EXPECT_EQ(WebRequest::decodingCount(), 0u);

  auto dropped = WebRequest::Get(http.Url("/large.png"), WebRequest::Kind::Picture);
  ASSERT_TRUE(PollUntil([] { return WebRequest::runningCount() == 0; }));
  EXPECT_EQ(WebRequest::decodingCount(), 1u);
  // Dropped during decoding, after the transfer has ended. The count falls at once, without
  // waiting for the worker.
  dropped.reset();
  EXPECT_EQ(WebRequest::decodingCount(), 0u);
  // The worker finishes the cancelled job on its own; the next picture still comes through.
  auto next = WebRequest::Get(http.Url("/pattern.png"), WebRequest::Kind::Picture);
  ASSERT_TRUE(PollUntil([&] { return next->done(); }));
  EXPECT_TRUE(next->succeeded()) << next->error();
}

}  // namespace
}  // namespace pl
