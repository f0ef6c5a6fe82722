#pragma once
// The root of the class library: TObject, the notify event and small sets.
// Class identity across shared-library boundaries is the virtual ClassName() (and
// the class registry in Classes.h), never typeid.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

struct TMessage;

class TObject {
public:
    TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    virtual std::string ClassName() const { return "TObject"; }
    bool ClassNameIs(const std::string& name) const;

    // Message dispatch by number: a handler registered for the message's number runs,
    // otherwise DefaultHandler, which leaves the result as it is (0 for a new message).
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

protected:
    // Registers (or replaces) the handler of one message number; a subclass that
    // registers a number its base handles takes it over.
    void SetMessageHandler(std::uint32_t Msg, std::function<void(TMessage&)> Handler);

private:
    struct Handlers;
    std::unique_ptr<Handlers> FHandlers;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set of the values of an unscoped enumeration (ComponentState, font styles, shift
// states). Values must lie below 64.
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) { for (E e : items) Include(e); }
    constexpr bool Contains(E e) const { return (FBits >> Bit(e)) & 1u; }
    constexpr TSet& Include(E e) { FBits |= std::uint64_t{1} << Bit(e); return *this; }
    constexpr TSet& Exclude(E e) { FBits &= ~(std::uint64_t{1} << Bit(e)); return *this; }
    constexpr TSet& operator<<(E e) { return Include(e); }
    constexpr TSet& operator>>(E e) { return Exclude(e); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet operator+(TSet o) const { TSet r; r.FBits = FBits | o.FBits; return r; }
    constexpr TSet operator-(TSet o) const { TSet r; r.FBits = FBits & ~o.FBits; return r; }
    constexpr TSet operator*(TSet o) const { TSet r; r.FBits = FBits & o.FBits; return r; }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr unsigned Bit(E e) { return static_cast<unsigned>(e); }
    std::uint64_t FBits = 0;
};
