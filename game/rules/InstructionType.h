// The driving instructions an instruction area (Instruction) can fade in, read from the level's
// scene file by name, and the text each one shows.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(InstructionType, None, TurnLeft, TurnRight, SlowDown, GoToGateBarrier, ParkHere,
        ParkInReverse, ReverseAndGo, PassGreenCheckpoints, WaitToRefill)

// The text shown for `type`; nullptr for None, which leaves the element's text as it is.
inline const char* InstructionText(InstructionType type) {
  switch (type) {
    case InstructionType::None:
      return nullptr;
    case InstructionType::TurnLeft:
      return "<< TURN LEFT";
    case InstructionType::TurnRight:
      return "TURN RIGHT >>";
    case InstructionType::SlowDown:
      return "SLOW DOWN";
    case InstructionType::GoToGateBarrier:
      return "GO TO GATE\nBARRIER";
    case InstructionType::ParkHere:
      return "PARK SLOWLY";
    case InstructionType::ParkInReverse:
      return "PARK IN REVERSE";
    case InstructionType::ReverseAndGo:
      return "GO REVERSE\nAND STRAIGHT ON >>";
    case InstructionType::PassGreenCheckpoints:
      return "FOLLOW DIRECTIONS";
    case InstructionType::WaitToRefill:
      return "WAIT 3 SECONDS\nTo REFILL";
  }
  return nullptr;
}

}  // namespace pl
