#pragma once
// The one place that picks the coroutine header: the web toolchain only has the
// experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tt::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tt::coro
#else
#include <experimental/coroutine>
namespace tt::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tt::coro
#endif
