#include "engine/render/RenderSettings.h"

#include "engine/render/RenderWorld.h"

namespace pl {

PL_COMPONENT(RenderSettings)

void RenderSettings::Describe(Fields<RenderSettings>& f) {
  auto field = [&f](const char* name, auto Environment::*member) {
    f.Custom(name, [member](RenderSettings& s, const Json& j, LoadContext& ctx) {
      using M = std::remove_reference_t<decltype(s.environment.*member)>;
      FieldCodec<M>::Read(j, s.environment.*member, ctx);
    });
  };
  field("sunRotation", &Environment::sunRotation);
  field("sunColor", &Environment::sunColor);
  field("sunIntensity", &Environment::sunIntensity);
  field("ambientSky", &Environment::ambientSky);
  field("ambientGround", &Environment::ambientGround);
  field("skyTop", &Environment::skyTop);
  field("skyHorizon", &Environment::skyHorizon);
  field("fog", &Environment::fog);
  field("fogColor", &Environment::fogColor);
  field("fogStart", &Environment::fogStart);
  field("fogEnd", &Environment::fogEnd);
  field("shadowStrength", &Environment::shadowStrength);
}

void RenderSettings::OnEnable() {
  RenderWorld& w = scene().System<RenderWorld>();
  _enableSequence = w.NextSequence();
  w.Add(*this);
}

void RenderSettings::OnDisable() {
  if (RenderWorld* w = scene().FindSystem<RenderWorld>()) w->Remove(*this);
}

}  // namespace pl
