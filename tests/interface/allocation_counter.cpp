// Replaces the global allocation functions so that a test can count the calls.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace zel::test {
bool counting = false;
long allocations = 0;
}  // namespace zel::test

using zel::test::allocations;
using zel::test::counting;

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
#if defined(__cpp_exceptions)
    throw std::bad_alloc();
#else
    std::abort();  // WebAssembly's build has no exceptions
#endif
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// The sanitizers bring their own allocator; elsewhere the C allocator is counted too.
#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t size) {
    if (counting) ++allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    if (counting) ++allocations;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    if (counting) ++allocations;
    return __libc_realloc(p, size);
}
#endif
