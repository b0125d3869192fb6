// What a scene has to draw: its enabled cameras, mesh renderers and render settings, kept up
// to date by those components as they are switched on and off. The renderer (GLES or null)
// reads it once a frame; game code reaches the drawing camera through Camera::main().
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"

namespace pl {

class RenderWorld : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  // The enabled camera with the highest depth (the latest switched on among equals).
  Camera* ActiveCamera() const;
  // The latest enabled RenderSettings, or the defaults.
  const RenderEnvironment& environment() const;

  const std::vector<MeshRenderer*>& renderers() const { return _renderers; }
  const std::vector<Camera*>& cameras() const { return _cameras; }

  void Add(Camera& c) { AddUnique(_cameras, &c); }
  void Remove(Camera& c) { RemoveOne(_cameras, &c); }
  void Add(MeshRenderer& r) { AddUnique(_renderers, &r); }
  void Remove(MeshRenderer& r) { RemoveOne(_renderers, &r); }
  void Add(ParticleEmitter& e) { AddUnique(_emitters, &e); }
  void Remove(ParticleEmitter& e) { RemoveOne(_emitters, &e); }
  const std::vector<ParticleEmitter*>& emitters() const { return _emitters; }
  void Add(RenderSettings& s) { AddUnique(_settings, &s); }
  void Remove(RenderSettings& s) { RemoveOne(_settings, &s); }
  uint64_t NextSequence() { return ++_sequence; }

 private:
  template <typename T>
  static void AddUnique(std::vector<T*>& v, T* item) {
    for (T* x : v)
      if (x == item) return;
    v.push_back(item);
  }
  template <typename T>
  static void RemoveOne(std::vector<T*>& v, T* item) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == item) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  std::vector<Camera*> _cameras;
  std::vector<MeshRenderer*> _renderers;
  std::vector<RenderSettings*> _settings;
  std::vector<ParticleEmitter*> _emitters;
  uint64_t _sequence = 0;
};

}  // namespace pl
