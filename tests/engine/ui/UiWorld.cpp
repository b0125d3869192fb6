#include "UiWorld.h"

namespace pl::test {

PL_COMPONENT(CallLog)

}  // namespace pl::test
