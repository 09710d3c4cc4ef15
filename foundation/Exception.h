#pragma once
// The base of every exception the program raises itself: a message (UTF-8) and the
// class name that error chains and dialogs show.

#include <exception>
#include <string>

namespace vendaria {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}

    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& message() const noexcept { return m_message; }

    // The class name shown in exception chains ("ExArgumentNil", "ESimpleDatabase", ...).
    virtual const char* className() const noexcept { return "Exception"; }

protected:
    void setMessage(std::string message) { m_message = std::move(message); }

private:
    std::string m_message;
};

// Declares a leaf exception class with its own class name.
#define VENDARIA_EXCEPTION(Name, Base)                                                                       \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        const char* className() const noexcept override { return #Name; }                                    \
    }

} // namespace vendaria
