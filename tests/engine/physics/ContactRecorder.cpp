#include "ContactRecorder.h"

namespace pl::test {

PL_COMPONENT(ContactRecorder)

}  // namespace pl::test
