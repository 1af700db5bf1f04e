#pragma once

namespace zel::test {

// While `counting` is set, every operator new (and, outside sanitizer builds, every C
// allocation) adds one to `allocations`.
extern bool counting;
extern long allocations;

}  // namespace zel::test
