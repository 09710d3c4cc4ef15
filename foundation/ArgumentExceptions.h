#pragma once
// Exceptions for violated preconditions: ExtendedException names the exception class, the
// class that raised it and the operation, and keeps the chain of inner exceptions; the
// ExArgument... classes word the usual complaints about one argument.
//
// An inner exception is passed as `const std::exception*` (nullptr when there is none),
// typically the address of the exception caught in a handler:
//     catch (const std::exception& e) { throw ExtendedException("TFoo", "Load", "...", &e); }
// Its description is copied at construction, so the pointer need not outlive the call.

#include "foundation/Exception.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

// One link of an exception chain. Empty texts stand for "not known".
struct TExceptionInfo {
    std::string exceptionClass;
    std::string throwerClass;
    std::string operation;
    std::string message;

    // "<class> thrown at <thrower>.<operation>: <message>", with "Unknown exception",
    // "?class" and "?method" for the unknown parts and no ": " when there is no message.
    std::string format() const;

    bool operator==(const TExceptionInfo&) const = default;
};

class ExtendedException : public Exception {
public:
    ExtendedException(std::string_view thrower, std::string_view operation, std::string_view message,
                      const std::exception* inner = nullptr);

    const char* className() const noexcept override { return "ExtendedException"; }

    // The chain: entry 0 describes this exception, the following ones its inner exceptions.
    std::size_t infoCount() const noexcept { return m_chain.size(); }
    // Throws ExArgumentIndexOutOfBounds for an index past the end.
    const TExceptionInfo& info(std::size_t index) const;
    const std::vector<TExceptionInfo>& chain() const noexcept { return m_chain; }

    // The message of this exception alone, without class, thrower and inner exceptions.
    const std::string& plainMessage() const noexcept { return m_chain.front().message; }

protected:
    // For derived classes, which pass their own class name (className() is not yet theirs
    // while the base is being built).
    ExtendedException(const char* exceptionClass, std::string_view thrower, std::string_view operation,
                      std::string message, const std::exception* inner);

private:
    std::vector<TExceptionInfo> m_chain;
};

class ExArgumentInvalid : public ExtendedException {
public:
    // "Argument '<argument>' is invalid." and, when extra is not empty, a space and extra.
    ExArgumentInvalid(std::string_view thrower, std::string_view operation, std::string_view argument,
                      std::string_view extra = {}, const std::exception* inner = nullptr);
    // Without extra text (so that an inner exception, or nullptr, can follow the argument).
    ExArgumentInvalid(std::string_view thrower, std::string_view operation, std::string_view argument,
                      const std::exception* inner)
        : ExArgumentInvalid(thrower, operation, argument, std::string_view(), inner) {}

    const char* className() const noexcept override { return "ExArgumentInvalid"; }
    const std::string& argumentName() const noexcept { return m_argument; }

protected:
    ExArgumentInvalid(const char* exceptionClass, std::string_view thrower, std::string_view operation,
                      std::string_view argument, std::string message, const std::exception* inner);

private:
    std::string m_argument;
};

class ExArgumentNil : public ExArgumentInvalid {
public:
    // "Argument '<argument>' must not be NIL."
    ExArgumentNil(std::string_view thrower, std::string_view operation, std::string_view argument,
                  const std::exception* inner = nullptr);

    const char* className() const noexcept override { return "ExArgumentNil"; }
};

class ExArgumentOutOfRange : public ExArgumentInvalid {
public:
    // "Argument '<argument>' is out of range." and, when extra is not empty, a space and extra.
    ExArgumentOutOfRange(std::string_view thrower, std::string_view operation, std::string_view argument,
                         std::string_view extra = {}, const std::exception* inner = nullptr);
    ExArgumentOutOfRange(std::string_view thrower, std::string_view operation, std::string_view argument,
                         const std::exception* inner)
        : ExArgumentOutOfRange(thrower, operation, argument, std::string_view(), inner) {}

    const char* className() const noexcept override { return "ExArgumentOutOfRange"; }

protected:
    ExArgumentOutOfRange(const char* exceptionClass, std::string_view thrower, std::string_view operation,
                         std::string_view argument, std::string message, const std::exception* inner);
};

class ExArgumentIndexOutOfBounds : public ExArgumentOutOfRange {
public:
    // "Index argument '<argument>' is out of bounds."
    ExArgumentIndexOutOfBounds(std::string_view thrower, std::string_view operation,
                               std::string_view argument, const std::exception* inner = nullptr);

    const char* className() const noexcept override { return "ExArgumentIndexOutOfBounds"; }
};

class ExArgumentNegative : public ExArgumentOutOfRange {
public:
    // "Argument '<argument>' must not be negative."
    ExArgumentNegative(std::string_view thrower, std::string_view operation, std::string_view argument,
                       const std::exception* inner = nullptr);

    const char* className() const noexcept override { return "ExArgumentNegative"; }
};

class ExArgumentNotPositive : public ExArgumentOutOfRange {
public:
    // "Argument '<argument>' must be positive."
    ExArgumentNotPositive(std::string_view thrower, std::string_view operation, std::string_view argument,
                          const std::exception* inner = nullptr);

    const char* className() const noexcept override { return "ExArgumentNotPositive"; }
};

} // namespace vendaria
