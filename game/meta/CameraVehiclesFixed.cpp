/*
 * Shows one vehicle body at a time by switching the others off. Start records how each body is
 * turned and then applies the first view; Next and Previous change currentView, call SetView and
 * only then ask the garage to redraw, so it reads the new index.
 */
#include "game/meta/CameraVehiclesFixed.h"

#include "engine/scene/SceneObject.h"
#include "game/meta/GarageController.h"

namespace pl {

PL_COMPONENT(CameraVehiclesFixed)

void CameraVehiclesFixed::Describe(Fields<CameraVehiclesFixed>& f) {
  f.Field("GarageController", &CameraVehiclesFixed::GarageController);
  f.Field("vehicles", &CameraVehiclesFixed::vehicles);
  f.Field("currentView", &CameraVehiclesFixed::currentView);
  f.Field("saveVehiclePosition", &CameraVehiclesFixed::saveVehiclePosition);
  f.Method("Next", &CameraVehiclesFixed::Next);
  f.Method("Previous", &CameraVehiclesFixed::Previous);
  f.Method("SetView", &CameraVehiclesFixed::SetView);
}

void CameraVehiclesFixed::Start() {
  if (saveVehiclePosition) {
    // Recorded before SetView runs, because SetView writes these rotations back to the bodies.
    p.clear();
    for (const Handle<SceneObject>& v : vehicles) {
      const SceneObject* body = v.get();
      // A missing body still gets an entry, which keeps p[i] matched to vehicles[i].
      p.push_back(body ? body->transform().localRotation() : Quat{1, 0, 0, 0});
    }
  }
  SetView();
}

void CameraVehiclesFixed::SetView() {
  for (size_t i = 0; i < vehicles.size(); ++i) {
    SceneObject* body = vehicles[i].get();
    if (!body) continue;
    const bool onShow = static_cast<int>(i) == currentView;
    body->SetActive(onShow);
    // The size check covers a SetView call that comes before Start has filled p.
    if (onShow && saveVehiclePosition && i < p.size()) body->transform().SetLocalRotation(p[i]);
  }
}

void CameraVehiclesFixed::Next() {
  const int count = static_cast<int>(vehicles.size());
  if (count == 0) return;
  // With 3 vehicles, index 2 steps to 0; Previous takes 0 back to 2.
  currentView = currentView + 1 >= count ? 0 : currentView + 1;
  SetView();
  Refresh();
}

void CameraVehiclesFixed::Previous() {
  const int count = static_cast<int>(vehicles.size());
  if (count == 0) return;
  currentView = currentView - 1 < 0 ? count - 1 : currentView - 1;
  SetView();
  Refresh();
}

void CameraVehiclesFixed::Refresh() {
  if (::pl::GarageController* garage = GarageController.get()) garage->RefreshUI();
}

}  // namespace pl
