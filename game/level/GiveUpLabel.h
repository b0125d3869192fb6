// The pre-crash dialog's give-up button says what giving up costs: "GIVE UP (-100)" in a
// career lesson, where the failure takes 100 coins, and "GIVE UP" in free driving, where it is
// free. Sits on the button (or its label); sets the label each time the dialog opens.
#pragma once

#include "engine/scene/Component.h"

namespace pl {

template <typename T>
class Fields;

class GiveUpLabel : public Component {
 public:
  static void Describe(Fields<GiveUpLabel>& f);
  void OnEnable() override;
};

}  // namespace pl
