/*
 * Builds server-relative paths from the app identifier and sends them to WebRequest or the
 * browser. The path builders return only path and query; FetchPicture and Open supply the shared
 * base address. Picture files are named by one part of the identifier, while click links carry all
 * of it plus an action word.
 */
#include "game/services/PromoLinks.h"

#include <algorithm>

#include "engine/net/Application.h"

namespace pl {

std::string PromoLinks::PictureName() {
  // The identifier always has at least three parts (Application checks it when it is set).
  std::string_view id = Application::identifier();
  // Each pass drops one part and its dot: "com.company.sample" becomes "company.sample", then
  // "sample".
  for (int part = 0; part < 2; ++part) {
    const size_t dot = id.find('.');
    if (dot == std::string_view::npos) return {};
    id.remove_prefix(dot + 1);
  }
  // A fourth part is cut off here; without one, find gives npos and substr keeps the rest.
  return std::string(id.substr(0, id.find('.')));
}

std::string PromoLinks::HouseAdPicturePath() {
  return "/ios/images/" + PictureName() + "_landscape-android.jpg";
}

std::string PromoLinks::HouseIconPicturePath(int indexNumber) {
  return "/ios/house_icon/" + PictureName() + "_" + std::to_string(indexNumber) + "-android.png";
}

std::string PromoLinks::HouseAdClickPath() {
  return "/ios/click.php?id=" + Application::identifier() + "&action=housead-android";
}

std::string PromoLinks::HouseIconClickPath(int indexNumber) {
  return "/ios/click.php?id=" + Application::identifier() +
         "&action=houseicon-android&index=" + std::to_string(indexNumber);
}

std::string PromoLinks::MoreGamesClickPath() {
  return "/ios/click.php?id=" + Application::identifier() + "&action=moregames-android";
}

std::string PromoLinks::SocialClickPath(SocialNetwork network) {
  return "/ios/click.php?id=" + Application::identifier() +
         "&action=social-android&network=" + EnumName(network);
}

std::unique_ptr<WebRequest> PromoLinks::FetchPicture(std::string_view pathAndQuery) {
  if (WebRequest::baseUrl().empty())
    return WebRequest::GetFromServer(pathAndQuery, WebRequest::Kind::Picture);
  WebRequest::Limits limits = WebRequest::DefaultLimits(WebRequest::Kind::Picture);
  // The total is at least one second, and the connection limit is then lowered to fit inside it: a
  // setting of 0 gives 1 for the total and at most 1 for connecting.
  limits.totalSeconds = std::max(1L, pictureTimeoutSeconds);
  limits.connectSeconds = std::min(limits.connectSeconds, limits.totalSeconds);
  return WebRequest::Get(WebRequest::baseUrl() + std::string(pathAndQuery),
                         WebRequest::Kind::Picture, limits);
}

void PromoLinks::Open(std::string_view pathAndQuery) {
  Application::OpenURL(WebRequest::baseUrl() + std::string(pathAndQuery));
}

}  // namespace pl
