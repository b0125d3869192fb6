// The promotion server's addresses for this app, built from the package identifier, and the two
// ways the promotion buttons reach it: a picture download (a web request with the picture caps
// and a time-out) and a click link handed to the browser. Used by HouseAd, HouseIcon, MoreGames
// and SocialButton; the base address is the one the remote settings use.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/net/WebRequest.h"
#include "game/services/SocialNetwork.h"

namespace pl {

class PromoLinks {
 public:
  // Seconds of real time a promotion picture may take, connection included; a server that
  // never answers costs the button no more than this.
  static inline long pictureTimeoutSeconds = 20;

  // The third dot-separated part of the package identifier ("sample" for com.company.sample).
  static std::string PictureName();

  static std::string HouseAdPicturePath();
  static std::string HouseIconPicturePath(int indexNumber);
  static std::string HouseAdClickPath();
  static std::string HouseIconClickPath(int indexNumber);
  static std::string MoreGamesClickPath();
  static std::string SocialClickPath(SocialNetwork network);

  // Starts the GET of a picture from the promotion server; fails at once while no server address
  // is set.
  static std::unique_ptr<WebRequest> FetchPicture(std::string_view pathAndQuery);
  // Opens the server's address followed by `pathAndQuery` in the browser. Without a server
  // address nothing opens (the refusal is logged and traced).
  static void Open(std::string_view pathAndQuery);
};

}  // namespace pl
