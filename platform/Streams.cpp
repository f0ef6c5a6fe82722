/*
 * Moves bytes between memory, POSIX descriptors and a growing byte vector behind one stream
 * interface. Read and Write report trouble as a short count, and ReadBuffer and WriteBuffer turn
 * that into exceptions; copying, loading and saving are built on these two. Each transfer starts
 * at the current position and advances it. THandleStream leaves its descriptor open, while
 * TFileStream opens one in its constructor and closes it in its destructor.
 */
#include "platform/Streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// ---- TStream ----

void TStream::ReadBuffer(void* Buffer, int Count)
{
    if (Count > 0 && Read(Buffer, Count) != Count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int Count)
{
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count)
{
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    // Kept for the result, as Count runs down to 0 in the loop. 100000 bytes go as blocks of 65536
    // and 34464; if a later block fails, the earlier ones are already written.
    std::int64_t result = Count;
    char buf[65536];
    while (Count > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(Count, sizeof buf));
        Source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        Count -= n;
    }
    return result;
}

std::int64_t TStream::Size()
{
    // Measures by seeking to the end and then restores the position, so callers see no movement.
    std::int64_t pos = Seek(0, soCurrent);
    std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t) {}

// ---- THandleStream ----

int THandleStream::Read(void* Buffer, int Count)
{
    if (Count <= 0)
        return 0;
    // One system call may deliver fewer bytes than asked, as pipes do, so the loop goes on until
    // Count is reached, the input ends or an error occurs. Bytes already read are still counted.
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(Count)) {
        ssize_t n = ::read(FHandle, static_cast<char*>(Buffer) + done, static_cast<std::size_t>(Count) - done);
        // A signal interrupted the call before any data moved; this is not an error, so the call
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int>(done);
}

int THandleStream::Write(const void* Buffer, int Count)
{
    if (Count <= 0)
        return 0;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(Count)) {
        ssize_t n = ::write(FHandle, static_cast<const char*>(Buffer) + done, static_cast<std::size_t>(Count) - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int>(done);
}

std::int64_t THandleStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    int whence = Origin == soBeginning ? SEEK_SET : (Origin == soCurrent ? SEEK_CUR : SEEK_END);
    off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return static_cast<std::int64_t>(r);
}

void THandleStream::SetSize(std::int64_t NewSize)
{
    std::int64_t pos = Position();
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Stream write error");
    // ftruncate does not move the file offset. Cutting to 40 with the position at 100 pulls it
    // back to 40, or a later write would leave a gap.
    if (pos > NewSize)
        Seek(NewSize, soBeginning);
}

// ---- TFileStream ----

namespace {

// Translates the mode into open flags and returns the descriptor or a negative value with errno
// set. The share bits are ignored: fmOpenRead with fmShareDenyWrite is 0x20, whose low two bits
// are 0, so it opens read-only.
int OpenFile(const std::string& FileName, unsigned Mode, bool& created)
{
    created = (Mode & 0xFF00) == fmCreate;
    // Keeps the descriptor from leaking into programs started by exec.
    int flags = O_CLOEXEC;
    if (created) {
        flags |= O_CREAT | O_TRUNC | O_RDWR;
    } else {
        switch (Mode & 0x3) {
        case fmOpenWrite:
            flags |= O_WRONLY;
            break;
        case fmOpenReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            break;
        }
    }
    int fd;
    do
        fd = ::open(FileName.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

TFileStream::TFileStream(const std::string& FileName, unsigned Mode)
    : THandleStream(-1), FFileName(FileName)
{
    bool create;
    FHandle = OpenFile(FileName, Mode, create);
    if (FHandle < 0) {
        // Saved first, since building the text may change errno.
        int err = errno;
        std::string text = "\"" + FileName + "\". " + SysErrorMessage(err);
        if (create)
            throw EFCreateError("Cannot create file " + text);
        throw EFOpenError("Cannot open file " + text);
    }
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

// ---- TMemoryStream ----

int TMemoryStream::Read(void* Buffer, int Count)
{
    // A position at or past the end reads as end of data; this also keeps the subtraction below
    // positive.
    if (Count <= 0 || FPosition >= Size())
        return 0;
    auto n = static_cast<std::size_t>(std::min<std::int64_t>(Count, Size() - FPosition));
    std::memcpy(Buffer, FData.data() + FPosition, n);
    FPosition += static_cast<std::int64_t>(n);
    return static_cast<int>(n);
}

int TMemoryStream::Write(const void* Buffer, int Count)
{
    if (Count <= 0 || FPosition < 0)
        return 0;
    auto end = static_cast<std::size_t>(FPosition) + static_cast<std::size_t>(Count);
    // The vector grows with zero bytes. Writing 2 bytes at position 10 into 4 bytes of data gives
    // size 12, with bytes 4 to 9 zero.
    if (end > FData.size())
        FData.resize(end);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = static_cast<std::int64_t>(end);
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    switch (Origin) {
    case soBeginning:
        FPosition = Offset;
        break;
    case soCurrent:
        FPosition += Offset;
        break;
    case soEnd:
        FPosition = Size() + Offset;
        break;
    }
    // Clamped at the start but not at the end, as a position past the end is allowed and a later
    // Write fills the gap.
    if (FPosition < 0)
        FPosition = 0;
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize)
{
    if (NewSize < 0)
        NewSize = 0;
    FData.resize(static_cast<std::size_t>(NewSize));
    if (FPosition > NewSize)
        FPosition = NewSize;
}

void TMemoryStream::Clear()
{
    FData.clear();
    // clear() alone keeps the allocated memory; this asks for its release.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream)
{
    Stream.SetPosition(0);
    std::int64_t n = Stream.Size();
    // Sized before reading, as ReadBuffer fills the vector's memory directly. The former contents
    // are lost even if the read then fails.
    SetSize(n);
    if (n > 0)
        Stream.ReadBuffer(FData.data(), static_cast<int>(n));
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

// Writes the whole contents whatever the current position here is, starting at the target's own
// position.
void TMemoryStream::SaveToStream(TStream& Stream) const
{
    if (!FData.empty())
        Stream.WriteBuffer(FData.data(), static_cast<int>(FData.size()));
}

void TMemoryStream::SaveToFile(const std::string& FileName) const
{
    TFileStream f(FileName, fmCreate);
    SaveToStream(f);
}
