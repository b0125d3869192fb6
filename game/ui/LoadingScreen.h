// The overlay shown while the next scene loads. One per scene, reached through instance(): the
// operation that leaves a scene shows it (it stays up while an interstitial advert runs), and
// every newly loaded scene starts with its own overlay hidden.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class LoadingScreen : public Component {
 public:
  Handle<SceneObject> loadingScreen;  // the overlay panel

  static void Describe(Fields<LoadingScreen>& f);

  // The registered loading screen of the current scene, or nullptr.
  static LoadingScreen* instance() { return _instance.get(); }

  void Show();
  void Hide();

  void Awake() override;
  void Start() override;

 private:
  static inline Handle<LoadingScreen> _instance;
};

}  // namespace pl
