/*
 * Builds the message text and the exception chain for errors about violated preconditions. Each
 * public constructor words its complaint and hands a literal class name with the finished message
 * down through the protected constructors, until the one of ExtendedException assembles the chain.
 * That constructor puts its own entry first, copies what the inner exception carries behind it and
 * joins the formatted entries into the text that what() returns. Construction thus leaves at least
 * one entry in the chain, which plainMessage() relies on.
 */
#include "foundation/ArgumentExceptions.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace vendaria {

namespace {

// The readable name of the dynamic type of a foreign exception ("std::runtime_error").
std::string typeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle returns a buffer obtained from malloc, so the pointer must release it with
    // std::free and not with delete. If demangling fails, the mangled name serves instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string argumentMessage(std::string_view prefix, std::string_view argument, std::string_view suffix,
                            std::string_view extra = {}) {
    std::string text;
    text.append(prefix).append(argument).append(suffix);
    if (!extra.empty())
        text.append(" ").append(extra);
    return text;
}

} // namespace

// An entry of class "ExArgumentNil", thrower "TFoo" and operation "Load" starts with
// "ExArgumentNil thrown at TFoo.Load". An entry made from a foreign exception has neither thrower
// nor operation and reads "std::runtime_error thrown at ?class.?method: ...".
std::string TExceptionInfo::format() const {
    std::string text = exceptionClass.empty() ? "Unknown exception" : exceptionClass;
    text += " thrown at ";
    text += throwerClass.empty() ? "?class" : throwerClass;
    text += '.';
    text += operation.empty() ? "?method" : operation;
    if (!message.empty())
        text.append(": ").append(message);
    return text;
}

// The number of arguments selects the protected overload here: it takes five, the public one at
// most four.
ExtendedException::ExtendedException(std::string_view thrower, std::string_view operation,
                                     std::string_view message, const std::exception* inner)
    : ExtendedException("ExtendedException", thrower, operation, std::string(message), inner) {}

ExtendedException::ExtendedException(const char* exceptionClass, std::string_view thrower,
                                     std::string_view operation, std::string message,
                                     const std::exception* inner)
    : Exception(std::string()) {
    // The own entry must go in first, because plainMessage() and the joining below take the front
    // entry as this exception. The base was given an empty message since the full text can only be
    // made once the chain is complete.
    m_chain.push_back({exceptionClass, std::string(thrower), std::string(operation), std::move(message)});
    if (inner) {
        if (const auto* extended = dynamic_cast<const ExtendedException*>(inner)) {
            // An inner ExtendedException contributes its entries rather than its what(), which
            // already contains the text of its whole chain and would repeat it. The chain
            // therefore stays flat however deep the nesting goes.
            m_chain.insert(m_chain.end(), extended->m_chain.begin(), extended->m_chain.end());
        } else {
            // Exceptions derived from Exception give their own class name; others are named by
            // their run-time type. Thrower and operation stay empty, so format() prints its
            // placeholders.
            const auto* own = dynamic_cast<const Exception*>(inner);
            m_chain.push_back(
                {own ? std::string(own->className()) : typeName(*inner), {}, {}, inner->what()});
        }
    }
    std::string text = m_chain.front().format();
    for (std::size_t i = 1; i < m_chain.size(); ++i)
        text.append("\r\n --> ").append(m_chain[i].format());
    setMessage(std::move(text));
}

const TExceptionInfo& ExtendedException::info(std::size_t index) const {
    // Valid indexes run from 0 to infoCount() - 1. The exception thrown here is itself an
    // ExtendedException, but its construction does not call info(), so no recursion can arise.
    if (index >= m_chain.size())
        throw ExArgumentIndexOutOfBounds("ExtendedException", "info", "index");
    return m_chain[index];
}

ExArgumentInvalid::ExArgumentInvalid(std::string_view thrower, std::string_view operation,
                                     std::string_view argument, std::string_view extra,
                                     const std::exception* inner)
    : ExArgumentInvalid("ExArgumentInvalid", thrower, operation, argument,
                        argumentMessage("Argument '", argument, "' is invalid.", extra), inner) {}

// Derived classes come through here with their own class name and wording. The argument name is
// copied into m_argument, so the view passed in need not outlive the call.
ExArgumentInvalid::ExArgumentInvalid(const char* exceptionClass, std::string_view thrower,
                                     std::string_view operation, std::string_view argument,
                                     std::string message, const std::exception* inner)
    : ExtendedException(exceptionClass, thrower, operation, std::move(message), inner), m_argument(argument) {
}

ExArgumentNil::ExArgumentNil(std::string_view thrower, std::string_view operation, std::string_view argument,
                             const std::exception* inner)
    : ExArgumentInvalid("ExArgumentNil", thrower, operation, argument,
                        argumentMessage("Argument '", argument, "' must not be NIL."), inner) {}

ExArgumentOutOfRange::ExArgumentOutOfRange(std::string_view thrower, std::string_view operation,
                                           std::string_view argument, std::string_view extra,
                                           const std::exception* inner)
    : ExArgumentOutOfRange("ExArgumentOutOfRange", thrower, operation, argument,
                           argumentMessage("Argument '", argument, "' is out of range.", extra), inner) {}

ExArgumentOutOfRange::ExArgumentOutOfRange(const char* exceptionClass, std::string_view thrower,
                                           std::string_view operation, std::string_view argument,
                                           std::string message, const std::exception* inner)
    : ExArgumentInvalid(exceptionClass, thrower, operation, argument, std::move(message), inner) {}

// The literal must match the className() override of the same class: the chain stores the literal,
// while className() answers for the finished object, and a mismatch would show two names for one
// exception.
ExArgumentIndexOutOfBounds::ExArgumentIndexOutOfBounds(std::string_view thrower, std::string_view operation,
                                                       std::string_view argument, const std::exception* inner)
    : ExArgumentOutOfRange("ExArgumentIndexOutOfBounds", thrower, operation, argument,
                           argumentMessage("Index argument '", argument, "' is out of bounds."), inner) {}

ExArgumentNegative::ExArgumentNegative(std::string_view thrower, std::string_view operation,
                                       std::string_view argument, const std::exception* inner)
    : ExArgumentOutOfRange("ExArgumentNegative", thrower, operation, argument,
                           argumentMessage("Argument '", argument, "' must not be negative."), inner) {}

ExArgumentNotPositive::ExArgumentNotPositive(std::string_view thrower, std::string_view operation,
                                             std::string_view argument, const std::exception* inner)
    : ExArgumentOutOfRange("ExArgumentNotPositive", thrower, operation, argument,
                           argumentMessage("Argument '", argument, "' must be positive."), inner) {}

} // namespace vendaria
