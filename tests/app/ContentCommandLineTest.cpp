// The content side of the parkline binary: --validate, --format and --format-check over a
// content folder, where content is read from, and a headless run ending on a content error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using pl::test::RunResult;

// Runs parkline with `args`, from the folder `cwd` when one is given.
RunResult ParklineIn(const std::string& args, const std::string& cwd = "") {
  // The && keeps parkline from running in the wrong folder when cd fails. With cwd set, a relative
  // PARKLINE_BINARY would be looked up from that folder.
  return pl::test::RunCommand((cwd.empty() ? "" : "cd " + cwd + " && ") +
                              std::string(PARKLINE_BINARY) + " " + args + " 2>&1");
}

// A copy of the game's content to break.
class ContentCopy : public ::testing::Test {
 protected:
  // Each test gets its own fresh copy of the source content, in a folder named after the process
  // id, so it can break files without touching the real ones.
  void SetUp() override {
    _root = fs::path(::testing::TempDir()) / ("parkline-content-cli-" + std::to_string(::getpid()));
    fs::remove_all(_root);
    fs::create_directories(_root);
    fs::copy(std::string(PARKLINE_SOURCE_DIR) + "/content", _root / "content",
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(_root); }
  void Write(const std::string& file, const std::string& text) {
    // Replaces the whole file or creates it, but its folder must already exist. The temporary
    // stream closes at the end of the statement, so the text is on disk before parkline is run.
    std::ofstream(_root / "content" / file) << text;
  }
  std::string Content() const { return (_root / "content").string(); }
  fs::path _root;
};

TEST(ContentCommandLine, TheGamesContentValidates) {
  RunResult v = ParklineIn("--validate");
  EXPECT_EQ(v.code, 0) << v.output;
  // Valid content prints nothing at all, so a stray message fails the test even when the exit code
  // is 0.
  EXPECT_EQ(v.output, "");
}

TEST_F(ContentCopy, ValidateListsEachProblemAndExitsThree) {
  Write("templates/Heavy.json",
        R"({"name": "Heavy", "components": [{"type": "Rigidbody", "mass": -1}]})");
  RunResult r = ParklineIn("--validate --content " + Content());
  EXPECT_EQ(r.code, 3);
  // Compares the entire output, so the rest of the copied content must add no problem of its own.
  // The mass of -1 lies just outside the range of 0 to 1e+06.
  EXPECT_EQ(r.output, Content() +
                          "/templates/Heavy.json: Heavy: Rigidbody: field \"mass\" expects 0 "
                          "to 1e+06, got -1\n");
}

TEST_F(ContentCopy, AHeadlessRunEndsWithExitThreeOnALevelWithoutItsStart) {
  Write("templates/NoStart.json",
        R"({"name": "NoStart", "components": [{"type": "LevelController", "time": "00:01:00"}]})");
  // Replaces the lesson list with a single entry that names the template above, so --level 0 leads
  // to it.
  Write("courses/lessons.json",
        R"({"lessons": [{"title": "A", "vehicle": 0, "course": "NoStart"}]})");
  RunResult r = ParklineIn("--headless --content " + Content() +
                           " --scene Game --mode career --level 0 --vehicle 0 --frames 120");
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("a level needs a direct child \"StartPosition\""), std::string::npos)
      << r.output;
}

TEST_F(ContentCopy, AContentFolderInTheCurrentFolderIsNotRead) {
  Write("scenes/Start.json", "{ not json");
  // Both runs start in the folder that holds the broken Start.json. The first does not name that
  // content and must succeed; the second names it by relative path and must fail on it.
  RunResult here = ParklineIn("--headless --frames 5", _root.string());
  EXPECT_EQ(here.code, 0) << here.output;
  RunResult asked = ParklineIn("--headless --frames 5 --content content", _root.string());
  EXPECT_EQ(asked.code, 3) << asked.output;
  // Columns count from one: the brace, the space, the n, then the o at column 4.
  EXPECT_NE(asked.output.find("Start.json:1:4: not valid JSON"), std::string::npos) << asked.output;
}

TEST_F(ContentCopy, FormatRewritesWhatTheCheckFinds) {
  // Valid JSON that breaks only the layout: no space after the colons, a blank line, and a space
  // inside the empty array.
  Write("templates/Messy.json", "{\"name\":\"Messy\",\n\n  \"components\":[ ]}");
  RunResult check = ParklineIn("--format-check --content " + Content());
  EXPECT_EQ(check.code, 3);
  EXPECT_NE(check.output.find("templates/Messy.json: not in the content style"), std::string::npos)
      << check.output;
  EXPECT_EQ(ParklineIn("--format --content " + Content()).code, 0);
  std::ifstream in(_root / "content/templates/Messy.json");
  // Stream buffer iterators keep whitespace, so the spacing and the final newline are compared
  // too.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"name\": \"Messy\", \"components\": []}\n");
  // The check must accept what --format wrote, in this file and across the whole copy.
  RunResult again = ParklineIn("--format-check --content " + Content());
  EXPECT_EQ(again.code, 0) << again.output;
}

}  // namespace
