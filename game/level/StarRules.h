// How many stars a run's infractions leave it: the completed dialog's settlement and the
// driving screen's star badge both read this, so the badge never promises more than the
// result will give.
#pragma once

namespace pl {

constexpr int StarsForInfractions(int numberOfInfractions) {
  switch (numberOfInfractions) {
    case 0:
      return 3;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return 0;
  }
}

}  // namespace pl
