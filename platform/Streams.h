#pragma once
// Streams of the class library: file streams on POSIX file descriptors and memory
// streams. Errors raise as the library raises them:
//   EFCreateError  Cannot create file "name". <reason>
//   EFOpenError    Cannot open file "name". <reason>
//   EReadError     Stream read error      (ReadBuffer got fewer bytes)
//   EWriteError    Stream write error     (WriteBuffer wrote fewer bytes)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SysUtils.h"

ZQ_EXCEPTION_CLASS(EStreamError, Exception);
ZQ_EXCEPTION_CLASS(EFileStreamError, EStreamError);
ZQ_EXCEPTION_CLASS(EFCreateError, EFileStreamError);
ZQ_EXCEPTION_CLASS(EFOpenError, EFileStreamError);
ZQ_EXCEPTION_CLASS(EReadError, EStreamError);
ZQ_EXCEPTION_CLASS(EWriteError, EStreamError);

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };
// The older names of the origins.
inline constexpr TSeekOrigin soFromBeginning = soBeginning;
inline constexpr TSeekOrigin soFromCurrent = soCurrent;
inline constexpr TSeekOrigin soFromEnd = soEnd;

// Open modes (low bits) and share modes (accepted; POSIX files are not locked).
inline constexpr unsigned fmCreate = 0xFF00;
inline constexpr unsigned fmOpenRead = 0x0000;
inline constexpr unsigned fmOpenWrite = 0x0001;
inline constexpr unsigned fmOpenReadWrite = 0x0002;
inline constexpr unsigned fmShareCompat = 0x0000;
inline constexpr unsigned fmShareExclusive = 0x0010;
inline constexpr unsigned fmShareDenyWrite = 0x0020;
inline constexpr unsigned fmShareDenyRead = 0x0030;
inline constexpr unsigned fmShareDenyNone = 0x0040;

class TStream : public TObject {
public:
    std::string ClassName() const override { return "TStream"; }

    // Bytes actually read or written (0 at the end).
    virtual int Read(void* Buffer, int Count) = 0;
    virtual int Write(const void* Buffer, int Count) = 0;
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    void ReadBuffer(void* Buffer, int Count);
    void WriteBuffer(const void* Buffer, int Count);
    // Copies Count bytes from Source (all of it from its start when Count is 0).
    std::int64_t CopyFrom(TStream& Source, std::int64_t Count);

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t NewSize);
};

// A stream on an open file descriptor; the descriptor stays the caller's.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : FHandle(AHandle) {}
    std::string ClassName() const override { return "THandleStream"; }
    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    int Handle() const { return FHandle; }

protected:
    int FHandle;
};

class TFileStream : public THandleStream {
public:
    // Mode: fmCreate (creates or truncates), or fmOpenRead / fmOpenWrite /
    // fmOpenReadWrite, each combined with a share mode.
    TFileStream(const std::string& FileName, unsigned Mode);
    ~TFileStream() override;
    std::string ClassName() const override { return "TFileStream"; }
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

class TMemoryStream : public TStream {
public:
    std::string ClassName() const override { return "TMemoryStream"; }
    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }
    void SetSize(std::int64_t NewSize) override;   // the position stays, cut to the size

    void Clear();
    void* Memory() { return FData.data(); }
    const void* Memory() const { return FData.data(); }
    void LoadFromStream(TStream& Stream);
    void LoadFromFile(const std::string& FileName);
    void SaveToStream(TStream& Stream) const;
    void SaveToFile(const std::string& FileName) const;

private:
    std::vector<std::uint8_t> FData;
    std::int64_t FPosition = 0;
};
