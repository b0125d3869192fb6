/*
 * Makes the members of the nested environment readable from scene files and registers the enabled
 * component with the scene's RenderWorld, which picks one by its enable sequence.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderWorld.h"

namespace pl {

PL_COMPONENT(RenderSettings)

void RenderSettings::Describe(Fields<RenderSettings>& f) {
  // The members belong to RenderEnvironment, not to the component, so each gets a custom reader
  // that goes through `environment`. The member pointer is captured by value because the parameter
  // ends with this call.
  auto field = [&f](const char* name, auto RenderEnvironment::*member) {
    f.Custom(name, [member](RenderSettings& s, const Json& j, LoadContext& ctx) {
      using M = std::remove_reference_t<decltype(s.environment.*member)>;
      FieldCodec<M>::Read(j, s.environment.*member, ctx);
    });
  };
  field("sunRotation", &RenderEnvironment::sunRotation);
  field("sunColor", &RenderEnvironment::sunColor);
  field("sunIntensity", &RenderEnvironment::sunIntensity);
  field("ambientSky", &RenderEnvironment::ambientSky);
  field("ambientGround", &RenderEnvironment::ambientGround);
  field("skyTop", &RenderEnvironment::skyTop);
  field("skyHorizon", &RenderEnvironment::skyHorizon);
  field("fog", &RenderEnvironment::fog);
  field("fogColor", &RenderEnvironment::fogColor);
  field("fogStart", &RenderEnvironment::fogStart);
  field("fogEnd", &RenderEnvironment::fogEnd);
  field("shadowStrength", &RenderEnvironment::shadowStrength);
  field("shadowDistance", &RenderEnvironment::shadowDistance);
}

void RenderSettings::OnEnable() {
  RenderWorld& w = scene().System<RenderWorld>();
  // A fresh number on every enable makes a component that is switched off and on again the latest.
  _enableSequence = w.NextSequence();
  w.Add(*this);
}

void RenderSettings::OnDisable() {
  if (RenderWorld* w = scene().FindSystem<RenderWorld>()) w->Remove(*this);
}

}  // namespace pl
