// The game's clips by name: "engine", "buzz", "seatbelt", "tap" and "beep", synthesised once on
// first use and kept for the life of the program, so a clip pointer never dangles. Scene files
// name a clip as text ("clip": "buzz"); the reader below turns that into the clip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class ClipLibrary {
 public:
  // nullptr when no clip has that name.
  static const AudioClip* Find(std::string_view name);
  // Throws std::out_of_range naming the known clips when no clip has that name.
  static const AudioClip& Get(std::string_view name);
  // Every clip, in a fixed order (the audio device uploads them all when it opens).
  static const std::vector<const AudioClip*>& All();
  // "engine, buzz, seatbelt, tap, beep", for error messages.
  static std::string KnownNames();
};

// A clip field in a scene file: a clip name, or null for none.
template <>
struct FieldCodec<const AudioClip*> {
  static void Read(const Json& j, const AudioClip*& out, LoadContext&);
};

}  // namespace pl
