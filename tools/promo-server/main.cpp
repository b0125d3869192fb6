// promo-server: the game's promotion server for demos and tests. It serves a folder (see
// PromoRoutes.h: settings.txt, images/, house_icon/) and logs every click, on 127.0.0.1 unless
// told otherwise. The sample folder beside this file is made by make-sample.sh.
//
//   promo-server --folder tools/promo-server/sample --port 8080
//   build/dev/app/parkline --promo-url http://127.0.0.1:8080
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "tools/promo-server/PromoRoutes.h"

namespace {

// A signal handler gets no user data, so it reaches main's server through this pointer; null until
// the port is bound.
httplib::Server* g_server = nullptr;

// Stopping the server makes listen_after_bind return in main, which then ends normally.
void StopOnSignal(int) {
  if (g_server) g_server->stop();
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string folder;
  std::string clickLog;
  promo::Config config;

  CLI::App cli{"Local promotion server for Parkline: settings, promotion pictures, clicks"};
  cli.add_option("--host", host, "Address to listen on (only loopback unless you mean it)")
      ->capture_default_str();
  cli.add_option("--port", port, "Port to listen on (0: any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  cli.add_option("--folder,--pictures", folder, "Folder with settings.txt, images/ and house_icon/")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--settings", config.settings,
                 "Settings text (six fields joined by <->) when the folder has no settings.txt")
      ->capture_default_str();
  cli.add_option("--status", config.settingsStatus,
                 "HTTP status of the settings answer (500 to demo a failure)")
      ->check(CLI::Range(100, 599))
      ->capture_default_str();
  cli.add_option("--click-log", clickLog, "Also append every click line to this file");
  CLI11_PARSE(cli, argc, argv);

  std::unique_ptr<std::ofstream> clickFile;
  if (!clickLog.empty()) {
    // Append mode keeps the clicks of earlier runs.
    clickFile = std::make_unique<std::ofstream>(clickLog, std::ios::app);
    if (!*clickFile) {
      std::fprintf(stderr, "promo-server: cannot write %s\n", clickLog.c_str());
      return 1;
    }
  }
  // cpp-httplib answers requests on several threads; this one lock keeps the lines of both loggers
  // whole, on standard output and in the click file.
  std::mutex logMutex;
  config.folder = folder;
  // AddRoutes copies this function, but its references still lead to main's locals. They are
  // declared before the server and so outlive it.
  config.log = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (clickFile) *clickFile << line << '\n' << std::flush;
  };

  httplib::Server server;
  // One request per connection, so an idle client does not keep a worker thread busy.
  server.set_keep_alive_max_count(1);
  server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
    std::lock_guard lock(logMutex);
    std::printf("%d %s %s\n", res.status, req.method.c_str(), req.path.c_str());
    std::fflush(stdout);
  });
  if (!promo::AddRoutes(server, config)) {
    std::fprintf(stderr, "promo-server: cannot serve %s\n", folder.c_str());
    return 1;
  }

  // Ends as the real port or -1. With --port 8080 it is 8080 when the bind works; with --port 0 it
  // is whichever port the system picked.
  const int bound =
      port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    std::fprintf(stderr, "promo-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  // Set before the handlers are installed, and both before the banner, so a program that waits for
  // the banner can send SIGTERM straight away and get an orderly stop.
  g_server = &server;
  std::signal(SIGINT, StopOnSignal);
  std::signal(SIGTERM, StopOnSignal);
  std::printf("Promotion server on http://%s:%d (start the game with --promo-url http://%s:%d)\n",
              host.c_str(), bound, host.c_str(), bound);
  // Output to a pipe is buffered in blocks, and the next call does not return while serving, so
  // without this flush a program waiting for the banner would hang.
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
