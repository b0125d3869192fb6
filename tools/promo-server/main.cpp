// promo-server: a small stand-in for the game's promotion server, for demos and manual runs.
// It answers the remote-settings request (/ios/app.php?id=...) with a settings text, serves
// promotion pictures from a folder (/ios/images/..., /ios/house_icon/...) and acknowledges the
// click page (/ios/click.php). Start the game with --promo-url http://127.0.0.1:PORT.
//
//   promo-server --port 8080 --settings "1<->1<->1<->unity<->1<->unityads"
//   promo-server --settings-file settings.txt --pictures ./promo
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

httplib::Server* g_server = nullptr;

void StopOnSignal(int) {
  if (g_server) g_server->stop();
}

// The settings file is read for every request, so a demo can change the switches while the
// game runs.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string settings = "1<->1<->1<->unity<->1<->admob";
  std::string settingsFile;
  std::string pictures;
  int status = 200;

  CLI::App cli{"Local promotion server for Parkline: remote settings, promotion pictures, clicks"};
  cli.add_option("--host", host, "Address to listen on")->capture_default_str();
  cli.add_option("--port", port, "Port to listen on (0: any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  cli.add_option("--settings", settings, "Settings text: six fields joined by <->")
      ->capture_default_str();
  cli.add_option("--settings-file", settingsFile, "Serve the settings text from this file instead")
      ->check(CLI::ExistingFile);
  cli.add_option("--pictures", pictures,
                 "Folder with images/ and house_icon/ subfolders served under /ios/")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--status", status, "HTTP status of the settings answer (500 to demo a failure)")
      ->check(CLI::Range(100, 599))
      ->capture_default_str();
  CLI11_PARSE(cli, argc, argv);

  httplib::Server server;
  server.set_keep_alive_max_count(1);
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("%d %s %s\n", res.status, req.method.c_str(), req.target.c_str());
    std::fflush(stdout);
  });

  server.Get("/ios/app.php", [&](const httplib::Request&, httplib::Response& res) {
    std::string text = settings;
    if (!settingsFile.empty() && !ReadFile(settingsFile, text)) {
      res.status = 500;
      res.set_content("cannot read " + settingsFile, "text/plain");
      return;
    }
    res.status = status;
    res.set_content(text, "text/plain");
  });
  // The logger prints the click's query; the page itself echoes nothing back.
  server.Get("/ios/click.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body><p>Promotion click received.</p></body></html>", "text/html");
  });
  if (!pictures.empty() && !server.set_mount_point("/ios", pictures)) {
    std::fprintf(stderr, "promo-server: cannot serve %s\n", pictures.c_str());
    return 1;
  }

  int bound =
      port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    std::fprintf(stderr, "promo-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  g_server = &server;
  std::signal(SIGINT, StopOnSignal);
  std::signal(SIGTERM, StopOnSignal);
  std::printf("Promotion server on http://%s:%d (start the game with --promo-url http://%s:%d)\n",
              host.c_str(), bound, host.c_str(), bound);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
