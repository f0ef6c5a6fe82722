#pragma once
// Inside the platform only: the window station's wire. Every request and answer is one
// frame, its length (32 bits) and then its body; integers are little-endian.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Endian.h"

namespace zqwire {

using Steady = std::chrono::steady_clock;

// A frame holds one request; a copy-data block may be up to 64 MB.
constexpr std::uint32_t kMaxFrame = 64u << 20;

// Milliseconds left until the deadline, 0 when it passed.
int RemainingMs(Steady::time_point deadline);
// The connected peer runs as this process's user.
bool PeerIsUser(int fd);
// The process id at the other end of a connection, 0 when unknown.
int PeerProcess(int fd);

class Writer {
public:
    Writer() : FBytes(4, '\0') {}
    void U8(std::uint8_t v) { FBytes.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v)
    {
        std::uint8_t b[4];
        LE::Put32(b, v);
        FBytes.append(reinterpret_cast<char*>(b), 4);
    }
    void U64(std::uint64_t v)
    {
        std::uint8_t b[8];
        LE::Put64(b, v);
        FBytes.append(reinterpret_cast<char*>(b), 8);
    }
    void Bytes(const void* p, std::uint32_t n)
    {
        U32(n);
        if (n)
            FBytes.append(static_cast<const char*>(p), n);
    }
    void Text(const std::string& s) { Bytes(s.data(), static_cast<std::uint32_t>(s.size())); }
    // The frame: its length, then the body.
    const std::string& Frame()
    {
        LE::Put32(reinterpret_cast<std::uint8_t*>(FBytes.data()), static_cast<std::uint32_t>(FBytes.size() - 4));
        return FBytes;
    }

private:
    std::string FBytes;
};

// Reads a frame body; every read checks what is left, a short body reads as zeros
// and clears Ok.
class Reader {
public:
    explicit Reader(const std::string& body) : FBody(body) {}
    bool Ok() const { return FOk; }
    std::uint8_t U8() { return Take(1) ? static_cast<std::uint8_t>(FBody[FPos - 1]) : 0; }
    std::uint32_t U32() { return Take(4) ? LE::Get32(At(4)) : 0; }
    std::uint64_t U64() { return Take(8) ? LE::Get64(At(8)) : 0; }
    std::string Text()
    {
        std::uint32_t n = U32();
        if (!Take(n))
            return {};
        return FBody.substr(FPos - n, n);
    }

private:
    bool Take(std::size_t n)
    {
        if (!FOk || FBody.size() - FPos < n) {
            FOk = false;
            return false;
        }
        FPos += n;
        return true;
    }
    const std::uint8_t* At(std::size_t n) const
    {
        return reinterpret_cast<const std::uint8_t*>(FBody.data() + FPos - n);
    }
    const std::string& FBody;
    std::size_t FPos = 0;
    bool FOk = true;
};

// Writes everything unless the deadline passes first.
bool SendAll(int fd, const std::string& bytes, Steady::time_point deadline);
// Appends what is waiting on fd; false when the peer closed or failed.
bool ReadSome(int fd, std::string& into);
// The body of a complete frame at the start of buf, removed from it; nullopt while it
// is incomplete. Bad is set for a frame above the limit.
std::optional<std::string> TakeFrame(std::string& buf, bool& bad);

} // namespace zqwire
