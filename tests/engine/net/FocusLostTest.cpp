/*
 * Checks that focus-lost listeners run in the order they were added, and what happens when one
 * adds, removes or throws during a notification.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/net/Application.h"

namespace pl {
namespace {

class FocusLost : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsole(false); }
  void TearDown() override {
    // May repeat an id the test has already removed, which is ignored.
    for (int id : ids) Application::RemoveFocusLostListener(id);
  }
  // Keeps the id for TearDown: the callbacks refer to the fixture and to locals, which must not be
  // called once the test is over.
  int Add(std::function<void()> fn) {
    ids.push_back(Application::AddFocusLostListener(std::move(fn)));
    return ids.back();
  }
  std::vector<int> ids;
  std::vector<std::string> heard;
};

TEST_F(FocusLost, ListenersHearInOrderUntilRemoved) {
  const int a = Add([this] { heard.push_back("a"); });
  Add([this] { heard.push_back("b"); });
  Application::NotifyFocusLost();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
  Application::RemoveFocusLostListener(a);
  Application::RemoveFocusLostListener(9999);  // unknown: ignored
  Application::NotifyFocusLost();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(FocusLost, ChangesDuringANotificationAndFailingListeners) {
  int b = 0;
  int added = 0;
  Add([&] {
    heard.push_back("a");
    Application::RemoveFocusLostListener(b);  // b does not run in this notification
    // This listener runs in both notifications, so the check keeps it from adding a second one.
    if (added == 0) added = Add([this] { heard.push_back("late"); });
  });
  // The first listener captured b by reference and so sees this id.
  b = Add([this] { heard.push_back("b"); });
  Add([this]() -> void {
    heard.push_back("fails");
    throw std::runtime_error("listener failure");
  });
  Add([this] { heard.push_back("after"); });
  Application::NotifyFocusLost();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "fails", "after"}));
  heard.clear();
  Application::NotifyFocusLost();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "fails", "after", "late"}));
}

}  // namespace
}  // namespace pl
