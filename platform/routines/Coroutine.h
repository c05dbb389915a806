#pragma once
// The coroutine library under one name. C++20's <coroutine> where the standard library has it;
// the browser build's libc++ still ships it as <experimental/coroutine>, which clang drives the
// same way.

#if __has_include(<coroutine>)
#include <coroutine>
namespace isle::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace isle::coro
#else
#include <experimental/coroutine>
namespace isle::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace isle::coro
#endif
