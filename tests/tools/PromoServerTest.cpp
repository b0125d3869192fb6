// The promo-server program itself over the shipped sample folder: it listens on 127.0.0.1
// unless told otherwise, serves the settings text and pictures the game can use under the
// picture caps, and logs every click with its query.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/net/WebRequest.h"
#include "tools/promo-server/PromoRoutes.h"

namespace pl {
namespace {

// Each test gets its own server process. SetUp forks, runs the real binary with its standard
// output on a pipe and keeps the first line it prints; TearDown stops the process and deletes the
// click log.
class PromoServerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    clickLog = std::filesystem::temp_directory_path() /
               ("parkline-clicks-" + std::to_string(::getpid()) + ".txt");
    // The server appends to its click log, so a file left by an earlier process with the same id
    // would break the exact comparison in the test.
    std::filesystem::remove(clickLog);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    _pid = ::fork();
    ASSERT_GE(_pid, 0);
    // In the child a failed exec leaves through _exit, which skips the exit handlers and buffers
    // copied from the test process. The pipe then closes and SetUp fails at fgets.
    if (_pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      const std::string folder = std::string(PARKLINE_SOURCE_DIR) + "/tools/promo-server/sample";
      const std::string log = clickLog.string();
      ::execl(PROMO_SERVER_BINARY, PROMO_SERVER_BINARY, "--folder", folder.c_str(), "--port", "0",
              "--click-log", log.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent's copy of the write end must be closed before reading, or fgets would wait for
    // ever on a child that died silently.
    _out = ::fdopen(out[0], "r");
    char line[256] = {};
    // The server prints this line only once its port is bound, so requests can follow at once.
    ASSERT_NE(std::fgets(line, sizeof line, _out), nullptr) << "the server printed nothing";
    banner = line;
  }
  // GoogleTest calls this even after a failed ASSERT in SetUp, hence the checks on _pid and _out.
  void TearDown() override {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      int status = 0;
      ::waitpid(_pid, &status, 0);
    }
    if (_out) std::fclose(_out);
    WebRequest::SetBaseUrl("");
    std::error_code ignored;
    std::filesystem::remove(clickLog, ignored);
  }

  std::string banner;
  std::filesystem::path clickLog;

 private:
  // Stays -1 until the fork; kill(-1) would signal every process this user may signal, so TearDown
  // asks for a positive id.
  pid_t _pid = -1;
  FILE* _out = nullptr;
};

TEST_F(PromoServerProgram, ServesTheSampleFolderOnLoopbackAndLogsClicks) {
  // The matches point into banner, which must stay unchanged while m is in use. Port 0 was asked
  // for, so the real port is known only from here.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(banner, m, std::regex(R"(on (http://127\.0\.0\.1:\d+))")))
      << banner;
  ASSERT_TRUE(WebRequest::SetBaseUrl(m[1].str()));

  auto settings = WebRequest::GetFromServer("/ios/app.php?id=org.parkline.drivingschool-android");
  auto advert = WebRequest::GetFromServer("/ios/images/drivingschool_landscape-android.jpg",
                                          WebRequest::Kind::Picture);
  auto icon1 = WebRequest::GetFromServer("/ios/house_icon/drivingschool_1-android.png",
                                         WebRequest::Kind::Picture);
  auto icon2 = WebRequest::GetFromServer("/ios/house_icon/drivingschool_2-android.png",
                                         WebRequest::Kind::Picture);
  auto outside = WebRequest::GetFromServer("/ios/images/../settings.txt");
  auto click = WebRequest::GetFromServer(
      "/ios/click.php?id=org.parkline.drivingschool&action=houseicon-android&index=2");
  ASSERT_TRUE(test::PollUntil([&] {
    return settings->done() && advert->done() && icon1->done() && icon2->done() &&
           outside->done() && click->done();
  }));
  EXPECT_EQ(settings->text(), "1<->1<->1<->unity<->1<->admob");
  ASSERT_TRUE(advert->succeeded()) << advert->error();
  EXPECT_EQ(advert->picture()->width, 1024);
  EXPECT_EQ(advert->picture()->height, 512);
  for (auto* icon : {&icon1, &icon2}) {
    ASSERT_TRUE((*icon)->succeeded()) << (*icon)->error();
    EXPECT_EQ((*icon)->picture()->width, 256);
  }
  EXPECT_FALSE(outside->succeeded()) << "a path out of the pictures folder is refused";
  EXPECT_TRUE(click->succeeded()) << click->error();

  // The server flushes the click line before it answers, so a finished click request means the
  // line is in the file.
  std::ifstream in(clickLog);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "click id=org.parkline.drivingschool&action=houseicon-android&index=2\n");
}

// The click log cannot be forged: bytes outside printable ASCII are written as %XX.
TEST(PromoRoutes, ClickQueriesAreLoggedAsPrintableText) {
  EXPECT_EQ(promo::LoggableQuery("/ios/click.php?id=a.b.c&action=x"), "id=a.b.c&action=x");
  // Newline 0x0A becomes %0A, space 0x20 becomes %20 and DEL 0x7F becomes %7F.
  EXPECT_EQ(promo::LoggableQuery("/ios/click.php?a=1\n2 3\x7f"), "a=1%0A2%203%7F");
  EXPECT_EQ(promo::LoggableQuery("/ios/click.php"), "");
}

}  // namespace
}  // namespace pl
