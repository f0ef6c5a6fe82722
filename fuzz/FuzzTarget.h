#pragma once
// One fuzz target per parser of outside bytes. A target file says
//
//     FUZZ_TARGET(menu_file) { ...feed Data[0..Size) to the parser... }
//
// In the fuzz build (clang, libFuzzer) the file is a program of its own and the body is
// LLVMFuzzerTestOneInput. In the ordinary builds every target joins the replay test,
// which runs each input kept under fuzz/regressions/<name>/ and fuzz/seeds/<name>/
// through the same body, without the fuzzer's runtime.
//
// A body returns normally for every input: a parser that refuses an input with one of
// our exceptions is doing its job, so the body catches Exception. Anything else (a
// crash, a sanitizer report, a leak, another exception type escaping) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzzing {

using TargetBody = void (*)(const std::uint8_t* Data, std::size_t Size);

struct Target {
    const char* Name;
    TargetBody Body;
};

// Every target linked into this program, in registration order.
std::vector<Target>& Targets();

struct Registrar {
    Registrar(const char* Name, TargetBody Body) { Targets().push_back({Name, Body}); }
};

// Set up once per process before the first input: the application object (offscreen),
// which the components with windows, timers and sockets need. Safe to call again.
void StartApplication();

// Runs what the input left to the loop (posted messages, timers, calls from other
// threads) and waits for the debug notices it queued, so that an input's memory is
// settled when it ends and the leak check sees only real leaks.
void Settle();

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes. Targets that read files write only there. Targets that write
// many files per input may ask for a folder in memory (/dev/shm where the machine has
// one writable): on a disk, creating, syncing and renaming files is most of their time.
class TempFolder {
public:
    explicit TempFolder(bool inMemory = false);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return FPath; }
    // Writes a file below the folder (its folders made) and returns its full path.
    std::string Write(const std::string& Name, const std::uint8_t* Data, std::size_t Size) const;
    // Empties the folder, keeping it.
    void Clear() const;

private:
    std::string FPath;
};

// True when this process has no network but loopback (tools/fuzz runs the targets in a
// network namespace of their own): only then may a target let a parsed record point a
// socket somewhere.
bool NetworkIsolated();

// Reads the fuzzer's bytes front to back; past the end every read gives zeros.
class Input {
public:
    Input(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    // The next n bytes, fewer at the end.
    std::string Bytes(std::size_t n);
    std::string Rest() { return Bytes(FSize - FPos); }
    const std::uint8_t* Here() const { return FData + FPos; }
    std::size_t Left() const { return FSize - FPos; }
    // The rest in pieces of `piece` bytes (the last one shorter), as reads would hand
    // them over: each(bytes, count).
    template <class Each>
    void Pieces(std::size_t piece, Each&& each)
    {
        while (Left() > 0) {
            std::size_t n = std::min(piece, Left());
            const std::uint8_t* at = Here();
            FPos += n;
            each(at, n);
        }
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

} // namespace fuzzing

#ifdef DOVANTRIX_FUZZ_MAIN
#define FUZZ_TARGET(name)                                                                          \
    static void FuzzBody_##name(const std::uint8_t* Data, std::size_t Size);                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                             \
    {                                                                                              \
        fuzzing::StartApplication();                                                               \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)              \
    {                                                                                              \
        FuzzBody_##name(Data, Size);                                                               \
        return 0;                                                                                  \
    }                                                                                              \
    static void FuzzBody_##name(const std::uint8_t* Data, std::size_t Size)
#else
#define FUZZ_TARGET(name)                                                                          \
    static void FuzzBody_##name(const std::uint8_t* Data, std::size_t Size);                       \
    static fuzzing::Registrar FuzzRegistrar_##name(#name, &FuzzBody_##name);                       \
    static void FuzzBody_##name(const std::uint8_t* Data, std::size_t Size)
#endif
