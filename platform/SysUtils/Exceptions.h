#pragma once
// The class library's exception classes. Every error the platform raises is an
// Exception (or a subclass), so one handler at the loop can report them all.

#include <exception>
#include <string>

#include "platform/System.h"

class Exception : public TObject, public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    // Exceptions copy (a thrown object may be copied); objects of the library do not.
    Exception(const Exception& other) : TObject(), std::exception(other), Message(other.Message) {}
    Exception& operator=(const Exception& other)
    {
        Message = other.Message;
        return *this;
    }
    std::string ClassName() const override { return "Exception"; }
    const char* what() const noexcept override { return Message.c_str(); }

    // Writable, as handlers add context to a message and raise it again.
    std::string Message;
};

// Declares an exception class that only adds its own class name.
#define ZQ_EXCEPTION_CLASS(Name, Base)                                   \
    class Name : public Base {                                           \
    public:                                                              \
        using Base::Base;                                                \
        std::string ClassName() const override { return #Name; }         \
    }

// Silent exception: unwinds without being reported by the application.
ZQ_EXCEPTION_CLASS(EAbort, Exception);
ZQ_EXCEPTION_CLASS(EConvertError, Exception);
ZQ_EXCEPTION_CLASS(EListError, Exception);
ZQ_EXCEPTION_CLASS(EStringListError, Exception);
ZQ_EXCEPTION_CLASS(EComponentError, Exception);
ZQ_EXCEPTION_CLASS(EClassNotFound, Exception);
ZQ_EXCEPTION_CLASS(EInOutError, Exception);
ZQ_EXCEPTION_CLASS(EOutOfResources, Exception);
ZQ_EXCEPTION_CLASS(EInvalidOperation, Exception);

// Raises EAbort.
[[noreturn]] void Abort();
