// The benchmark program's allocation counter. It is the tests' own implementation, compiled once
// into this program: the benchmarks do not link the test support library.
#include "tests/support/allocation_counter.cpp"
