#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/net/Application.h"
#include "support/RecordingUrlOpener.h"

namespace pl {
namespace {

// Every open-URL leaves a `url` record, so a headless run shows what would have opened; an
// address that is not http or https never reaches the browser.
TEST(OpenUrl, EveryCallIsTracedAndOnlyWebAddressesReachTheBrowser) {
  Log::SetConsole(false);
  Trace::StartCapture();
  std::vector<std::string> opened;
  {
    test::RecordingUrlOpener browser;
    EXPECT_TRUE(Application::OpenURL("http://127.0.0.1:9/ios/click.php?id=a.b.c&action=x"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("/ios/click.php?id=a.b.c"));
    opened = browser.opened;
  }
  std::vector<std::string> records;
  for (const std::string& line : Trace::Captured())
    if (line.find("\"kind\":\"url\"") != std::string::npos) records.push_back(line);
  Trace::StopCapture();

  EXPECT_EQ(opened,
            (std::vector<std::string>{"http://127.0.0.1:9/ios/click.php?id=a.b.c&action=x"}));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(records[0].find(
                R"("url":"http://127.0.0.1:9/ios/click.php?id=a.b.c&action=x","opened":true)"),
            std::string::npos)
      << records[0];
  EXPECT_NE(records[1].find(R"("url":"file:///etc/passwd","opened":false)"), std::string::npos)
      << records[1];
  EXPECT_NE(records[2].find(R"("opened":false)"), std::string::npos) << records[2];
}

}  // namespace
}  // namespace pl
