// Owners of C handles: Owned for a handle with one owner and a free function,
// Ref for a reference-counted object (a GObject, a GBytes) whose copies share it.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace kx::util {

// Calls `Free` on a handle; unique_ptr never calls it with null.
template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* handle) const {
        Free(handle);
    }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

// A counted reference: copying takes another reference, destruction gives one
// back. Constructed from a pointer it adopts the reference the caller holds
// (the usual "new" or "get full" result); retain() takes a new one.
template <class T, auto RefFn, auto UnrefFn>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* adopted) : handle_(adopted) {}
    static Ref retain(T* borrowed) {
        if (borrowed) RefFn(borrowed);
        return Ref(borrowed);
    }
    Ref(const Ref& other) : handle_(other.handle_) {
        if (handle_) RefFn(handle_);
    }
    Ref(Ref&& other) noexcept : handle_(other.release()) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Ref() { reset(); }

    T* get() const { return handle_; }
    T* operator->() const { return handle_; }
    T& operator*() const { return *handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Hands the reference to the caller.
    [[nodiscard]] T* release() { return std::exchange(handle_, nullptr); }
    void reset(T* adopted = nullptr) {
        if (T* old = std::exchange(handle_, adopted)) UnrefFn(old);
    }

private:
    T* handle_ = nullptr;
};

}  // namespace kx::util
