// Errors inside the core are values: every fallible operation returns a
// Result<T> holding either its value or one Error. An Error carries a code,
// which the UI branches on, and a plain text, which is what the UI shows; the
// text is built with the stage prefix where it fails.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kx {

// Every error code, once: the enum, its names and the UI's list of codes
// are all made from this one list.
#define KX_ERROR_CODES(X)                                                                   \
    X(Failed)         /* a failure with no code of its own: the UI only shows its text */   \
    X(Args)           /* a malformed call: a missing or mistyped argument, a bad message */ \
    X(UnknownCommand) /* the call names no command or service */                            \
    X(NotConfigured)  /* no server connection is saved */                                   \
    X(Transport)      /* the server could not be reached or the exchange broke off */       \
    X(Tls)            /* the connection's certificate could not be read or proven */        \
    X(PinMismatch)    /* the server proved another certificate than the pinned one */       \
    X(MissingPin)     /* a session is held but no certificate is pinned */                  \
    X(Http)           /* the server answered with a failing status (Error::status) */       \
    X(Parse)          /* an answer or a file could not be read */                           \
    X(Io)             /* a local file or process operation failed */                        \
    X(NotAllowed)     /* the address, path or action is refused */                          \
    X(Busy)           /* the operation is already running */                                \
    X(Cancelled)      /* the call ended without an answer */                                \
    X(Internal)       /* a handler failed unexpectedly */

enum class ErrorCode {
#define KX_ERROR_CODE_ENUM(name) name,
    KX_ERROR_CODES(KX_ERROR_CODE_ENUM)
#undef KX_ERROR_CODE_ENUM
};

inline constexpr ErrorCode kErrorCodes[] = {
#define KX_ERROR_CODE_ITEM(name) ErrorCode::name,
    KX_ERROR_CODES(KX_ERROR_CODE_ITEM)
#undef KX_ERROR_CODE_ITEM
};

// The code's name as the UI reads it ("Http").
constexpr std::string_view to_string(ErrorCode code) {
    switch (code) {
#define KX_ERROR_CODE_NAME(name) \
    case ErrorCode::name:        \
        return #name;
        KX_ERROR_CODES(KX_ERROR_CODE_NAME)
#undef KX_ERROR_CODE_NAME
    }
    return "Failed";
}

struct Error {
    ErrorCode code = ErrorCode::Failed;
    std::string text;
    // An ErrorCode::Http error's status and the server's answer body.
    int status = 0;
    std::string body;
};

inline Error fail(std::string text) { return Error{ErrorCode::Failed, std::move(text), 0, {}}; }
inline Error fail(ErrorCode code, std::string text) { return Error{code, std::move(text), 0, {}}; }
// A server's failing answer: "API error <status>: <body>".
inline Error http_error(int status, std::string body) {
    return Error{ErrorCode::Http, "API error " + std::to_string(status) + ": " + body, status, std::move(body)};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(v_); }
    const std::string& error_text() const { return error().text; }
    ErrorCode error_code() const { return error().code; }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const { return error_; }
    const std::string& error_text() const { return error_.text; }
    ErrorCode error_code() const { return error_.code; }

private:
    Error error_;
    bool ok_ = true;
};

using Status = Result<void>;

}  // namespace kx
