// Counts every operator new of the test program, so a test can show that a loop allocates
// nothing: read AllocationCount() before and after.
#pragma once

namespace pl::test {
long AllocationCount();
}  // namespace pl::test
