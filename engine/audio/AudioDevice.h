// The program's sound output, opened once and kept across scene loads: OpenAL Soft when there
// is a device and the run wants one, the null output otherwise. AudioSource opens it on first
// use, so a program that never plays a sound never touches OpenAL. The app calls SetHeadless
// (or OpenNull) before the first scene when it runs without a window; tests call OpenNull.
#pragma once

#include <cstdint>
#include <string_view>

namespace pl {

class AudioBackend;

class AudioDevice {
 public:
  // The null output when the run is headless (see headless()); otherwise OpenAL's default
  // device, falling back to the null output with a log line when there is none.
  static void Open();
  // OpenAL's default device whatever the headless switch says. False, with the null output in
  // its place and a log line, when it cannot be opened.
  static bool OpenSystem();
  static void OpenNull();
  // Each Open* replaces the output that was open. Sounds playing on a closed output go silent;
  // their sources keep counting their time, so they still end on time.
  static void Close();

  static bool isOpen();
  static bool isNull();  // the null output is open
  // "null", OpenAL's device name, or "" when closed.
  static std::string_view name();

  // Headless runs get the null output from Open(). Also headless without this switch: the
  // environment variable PARKLINE_AUDIO=null, or SDL_AUDIODRIVER=dummy (SDL's silent driver,
  // which headless runs and the test suite select).
  static void SetHeadless(bool headless);
  static bool headless();

  // What the output holds: the listener's gain, the voices taken (playing or held), and those
  // it is producing now (not held, not run out).
  static float listenerGain();
  static int voicesInUse();
  static int voicesSounding();

  // AudioSource and AudioSystem only: the output (opened with Open() when closed), and a number
  // that changes whenever the output is closed, so voices of an old output are never touched.
  static AudioBackend& backend();
  static uint32_t generation();
};

}  // namespace pl
