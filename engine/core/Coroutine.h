#pragma once
// The coroutine library names the timed routines use. Older standard libraries (the one the
// browser build compiles against) still keep them under std::experimental, where the compiler
// then finds its coroutine traits by itself.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
