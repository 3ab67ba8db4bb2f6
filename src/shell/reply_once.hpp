// The one answer owed to one bridge call. ReplyOnce owns what the answer
// goes through and is move-only: answering consumes it, so a call is
// answered at most once, and one dropped unanswered answers with a Cancelled
// error instead of leaving the page waiting (and its handles leaking).
//
// The transport is a policy, so the rule is tested without a web view:
//   typename Transport::Handle   owns what the answer goes through; moved-from is empty
//   static bool Transport::empty(const Handle&)
//   static void Transport::send(Handle, Result<Json>)   consumes the handle
#pragma once

#include <utility>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"

namespace kx::shell {

// What a call dropped unanswered is told.
inline constexpr const char* kCancelledText = "the call ended without an answer";

template <class Transport>
class ReplyOnce {
public:
    using Handle = typename Transport::Handle;

    explicit ReplyOnce(Handle handle) : handle_(std::move(handle)) {}
    ReplyOnce(ReplyOnce&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    ReplyOnce& operator=(ReplyOnce&& other) noexcept {
        if (this != &other) {
            cancel();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    ReplyOnce(const ReplyOnce&) = delete;
    ReplyOnce& operator=(const ReplyOnce&) = delete;
    ~ReplyOnce() { cancel(); }

    // Answers the call. Taking the owner by value consumes it: the caller
    // has to move it in, and what is left behind is empty.
    friend void answer(ReplyOnce reply, Result<Json> result) {
        if (!Transport::empty(reply.handle_))
            Transport::send(std::exchange(reply.handle_, Handle{}), std::move(result));
    }

private:
    void cancel() {
        if (!Transport::empty(handle_))
            Transport::send(std::exchange(handle_, Handle{}), fail(ErrorCode::Cancelled, kCancelledText));
    }

    Handle handle_;
};

}  // namespace kx::shell
