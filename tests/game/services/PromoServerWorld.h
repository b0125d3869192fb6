// Headless world for the promotion components, playing against the promotion server's own
// pages (tools/promo-server) on 127.0.0.1 over a temporary folder. The package identifier is
// com.company.<name>, so the picture name chooses what the server answers: "sample" has an
// advert and icons 1 and 2, the fault names misbehave (see kFaults in PromotionTest.cpp).
// Opened addresses go to a recording browser; the server's requests and click lines are kept.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "ServicesWorld.h"
#include "engine/input/Input.h"
#include "engine/net/Application.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/net/TestPictures.h"
#include "game/core/StaticHelper.h"
#include "game/services/HouseAd.h"
#include "game/services/HouseIcon.h"
#include "game/services/PromoLinks.h"
#include "support/RecordingUrlOpener.h"
#include "tools/promo-server/PromoRoutes.h"

namespace pl::test {

class PromoServerWorld : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    HouseAd::ResetForTests();
    HouseIcon::ResetForTests();
    Application::ClearQuit();
    Input::Reset();
    UseIdentifier("sample");
    PromoLinks::pictureTimeoutSeconds = 20;

    folder = std::filesystem::temp_directory_path() /
             ("parkline-promo-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "images");
    std::filesystem::create_directories(folder / "house_icon");
    Write("images/sample_landscape-android.jpg", MakePicture(64, 32, PictureFile::Jpeg));
    Write("house_icon/sample_1-android.png", MakePicture(8, 8, PictureFile::Png));
    Write("house_icon/sample_2-android.png", MakePicture(6, 6, PictureFile::Png, true));

    auto& s = http.server();
    s.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(_mutex);
      _requests.push_back(req.path);
    });
    promo::Config config;
    config.folder = folder;
    config.log = [this](const std::string& line) {
      std::lock_guard lock(_mutex);
      _clicks.push_back(line);
    };
    AddFaults(s);
    ASSERT_TRUE(promo::AddRoutes(s, config));
    http.Start();
    WebRequest::SetBaseUrl(http.base());

    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      if (_backFrames == 2) Input::OnKey(Key::Escape, true);
      if (_backFrames == 1) Input::OnKey(Key::Escape, false);
      if (_backFrames > 0) --_backFrames;
      WebRequest::PollAll();
    });
  }
  void TearDown() override {
    {
      std::lock_guard lock(_mutex);
      _release = true;
    }
    _wake.notify_all();
    ServicesWorld::TearDown();
    http.Stop();
    HouseAd::ResetForTests();
    HouseIcon::ResetForTests();
    Application::ClearQuit();
    Application::SetIdentifier(Application::kDefaultIdentifier);
    PromoLinks::pictureTimeoutSeconds = 20;
    Input::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  static void UseIdentifier(const std::string& pictureName) {
    ASSERT_TRUE(Application::SetIdentifier("com.company." + pictureName));
  }
  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(folder / relative, std::ios::binary) << bytes;
  }
  // The back key goes down on the next frame and up on the one after; runs both.
  void PressBack() {
    _backFrames = 2;
    Step(2);
  }
  // Steps until no request runs or is decoded.
  bool StepUntilQuiet(double seconds = 10) {
    return StepUntil(
        [] { return WebRequest::runningCount() == 0 && WebRequest::decodingCount() == 0; },
        seconds);
  }
  std::vector<std::string> requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  size_t RequestsFor(const std::string& prefix) {
    size_t n = 0;
    for (const std::string& r : requests()) n += r.starts_with(prefix);
    return n;
  }
  std::vector<std::string> clicks() {
    std::lock_guard lock(_mutex);
    return _clicks;
  }

  LocalHttpServer http;
  RecordingUrlOpener browser;
  std::filesystem::path folder;

 private:
  // Pictures under the fault names that need a misbehaving server rather than a file.
  void AddFaults(httplib::Server& s) {
    for (const char* pattern : {R"(/ios/images/(\w+)_landscape-android\.jpg)",
                                R"(/ios/house_icon/(\w+)_\d+-android\.png)"}) {
      s.Get(pattern, [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (name == "err500") {
          res.status = 500;
          res.set_content("server error", "text/plain");
        } else if (name == "tofile") {
          res.set_redirect("file:///etc/hostname");
        } else if (name == "silent") {
          std::unique_lock lock(_mutex);
          _wake.wait_for(lock, std::chrono::seconds(30), [this] { return _release; });
        } else {
          res.status = 404;
        }
      });
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  bool _release = false;
  std::vector<std::string> _requests;
  std::vector<std::string> _clicks;
  int _backFrames = 0;
};

}  // namespace pl::test
