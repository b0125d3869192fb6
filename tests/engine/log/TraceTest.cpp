/*
 * Checks that Trace writes each record as one line of JSON and hands it to the installed taps;
 * captures and taps are static, so each test ends its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace pl {
namespace {

TEST(Trace, RecordsAreSingleLineJsonWithFrameTimeAndKind) {
  Log::SetConsole(false);
  Trace::StartCapture();
  Trace::Write("prefs", {{"op", "set"}, {"key", "plate\"name\n"}, {"value", 3}});
  // JSON has no NaN or infinity, so both must come out as null.
  Trace::Write("prefs", {{"value", std::numeric_limits<double>::quiet_NaN()},
                         {"big", std::numeric_limits<double>::infinity()},
                         {"ok", true}});
  // Log messages enter the trace too, which makes this the third line.
  Log::Info("Call {} event.", "CarMoved");
  const auto& lines = Trace::Captured();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("kind":"prefs","op":"set","key":"plate\"name\n","value":3)"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[0].rfind(R"({"frame":)", 0), 0u);
  EXPECT_NE(lines[1].find(R"("value":null,"big":null,"ok":true)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(R"("kind":"log","level":"info","text":"Call CarMoved event.")"),
            std::string::npos)
      << lines[2];
  Trace::StopCapture();
}

TEST(Trace, TapsSeeEveryRecordWithoutAFile) {
  int events = 0;
  Trace::AddTap([&](std::string_view kind, std::initializer_list<TraceField>) {
    if (kind == "event") events++;
  });
  // A tap alone is enough to turn tracing on.
  EXPECT_TRUE(Trace::Enabled());
  Trace::Write("event", {{"name", "X"}});
  Trace::ClearTaps();
  Trace::Write("event", {{"name", "Y"}});
  // Only X counts: Y was written after the taps were cleared.
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace pl
