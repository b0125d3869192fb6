/*
 * Builds one clip per ClipSynth maker on first use and answers names, error texts and scene-file
 * fields from that single list. Get and the scene reader both search through Find and differ in
 * how they report a miss: out_of_range from one, FieldError from the other.
 */
#include "engine/audio/ClipLibrary.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/ClipSynth.h"

namespace pl {
namespace {

struct Library {
  // Each clip has its own heap block, so the pointers in `all` stay valid while this vector grows.
  std::vector<std::unique_ptr<AudioClip>> owned;
  std::vector<const AudioClip*> all;
  Library() {
    for (AudioClip (*make)() :
         {&ClipSynth::EngineLoop, &ClipSynth::Buzz, &ClipSynth::SeatBeltClick, &ClipSynth::Tap,
          &ClipSynth::Beep, &ClipSynth::MenuMusic, &ClipSynth::StarPop}) {
      owned.push_back(std::make_unique<AudioClip>(make()));
      all.push_back(owned.back().get());
    }
  }
};

const Library& Lib() {
  // Built by whichever call comes first, and only once even if threads race here.
  static const Library library;
  return library;
}

}  // namespace

const AudioClip* ClipLibrary::Find(std::string_view name) {
  for (const AudioClip* c : Lib().all) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

const AudioClip& ClipLibrary::Get(std::string_view name) {
  if (const AudioClip* c = Find(name)) return *c;
  throw std::out_of_range("no audio clip named \"" + std::string(name) +
                          "\" (known clips: " + KnownNames() + ")");
}

const std::vector<const AudioClip*>& ClipLibrary::All() {
  return Lib().all;
}

std::string ClipLibrary::KnownNames() {
  std::string names;
  for (const AudioClip* c : Lib().all) names += (names.empty() ? "" : ", ") + c->name();
  return names;
}

void FieldCodec<const AudioClip*>::Read(const Json& j, const AudioClip*& out, LoadContext&) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  const AudioClip* clip = j.is_string() ? ClipLibrary::Find(j.get<std::string>()) : nullptr;
  // A value that is neither text nor null ends here too, and `out` keeps its old value.
  if (!clip) {
    throw FieldError("expects a clip name (one of " + ClipLibrary::KnownNames() +
                     ") or null, got " + DescribeJson(j));
  }
  out = clip;
}

}  // namespace pl
