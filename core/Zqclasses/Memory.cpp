/*
 * Queues bytes as a list of chunks: PutMemory appends one, PeekMemory copies from the front and
 * changes nothing, GetMemory copies and removes. The pack's read position applies to its first
 * chunk only, whose size counts the bytes not read yet. A chunk's size changes only through
 * SetSize, which keeps the parent's total equal to the sum of the sizes.
 */
#include "core/Zqclasses/Memory.h"

#include <algorithm>
#include <cstring>

TMemoryChip::~TMemoryChip() { Clear(); }

TZQPack* TMemoryChip::Create() { return new TMemoryChip(); }

void TMemoryChip::SetSize(int n)
{
    if (n == FSize)
        return;
    // A chip outside a pack has no total to keep. Inside one the total moves by the difference: 9
    // with a chip going from 4 to 2 becomes 7.
    if (auto* pack = HasParent() ? dynamic_cast<TMemoryPack*>(Parent()) : nullptr)
        pack->FTotalSize += n - FSize;
    FSize = n;
}

void TMemoryChip::Clear()
{
    TZQPack::Clear();
    // The read position belongs to the first chunk: once its bytes are gone, the next
    // chunk is read from its start.
    auto* pack = HasParent() ? dynamic_cast<TMemoryPack*>(Parent()) : nullptr;
    if (pack && pack->GetMemories(0) == this)
        pack->FReadPos = 0;
    SetSize(0);
    FBuffer.reset();
    FCapacity = 0;
}

void TMemoryChip::Allocate(int n)
{
    FCapacity = std::max(n, 0);
    FBuffer.reset(new unsigned char[std::size_t(FCapacity)]);
}

TMemoryPack::~TMemoryPack() { Clear(); }

TZQPack* TMemoryPack::CreateItem() { return new TMemoryChip(); }

TZQPack* TMemoryPack::Create() { return new TMemoryPack(); }

void TMemoryPack::Clear()
{
    TZQPack::Clear();
    FTotalSize = 0;
    FReadPos = 0;
}

TMemoryChip* TMemoryPack::AddMemory(int n)
{
    auto* chip = static_cast<TMemoryChip*>(AddItem());
    chip->Allocate(n);
    return chip;
}

void TMemoryPack::PutMemory(const void* bytes, int n)
{
    if (n <= 0)
        return;
    // The chip joins the pack with size 0 and counts only after the copy.
    TMemoryChip* chip = AddMemory(n);
    std::memcpy(chip->Buffer(), bytes, std::size_t(n));
    chip->SetSize(n);
}

int TMemoryPack::GetMemory(void* dest, int n)
{
    if (FTotalSize == 0 || n <= 0)
        return 0;
    int m = std::min(n, FTotalSize);
    int remaining = m;
    auto* out = static_cast<unsigned char*>(dest);
    while (remaining > 0 && GetCount() > 0) {
        TMemoryChip* c = GetMemories(0);
        // Chunks of 5 and 4 bytes with 7 asked: the first is copied and deleted, then 2 < 4 leaves
        // the second with read position 2 and size 2. An exact fit takes the other branch, so no
        // emptied chunk stays in front.
        if (remaining < c->Size()) {
            std::memcpy(out, c->Buffer() + FReadPos, std::size_t(remaining));
            FReadPos += remaining;
            c->SetSize(c->Size() - remaining);
            remaining = 0;
        } else {
            std::memcpy(out, c->Buffer() + FReadPos, std::size_t(c->Size()));
            out += c->Size();
            remaining -= c->Size();
            FReadPos = 0;
            DeleteItem(0);
        }
    }
    return m - remaining;
}

int TMemoryPack::PeekMemory(void* dest, int n) const
{
    int remaining = std::min(n, FTotalSize);
    auto* out = static_cast<unsigned char*>(dest);
    int taken = 0;
    for (int i = 0; i < GetCount() && remaining > 0; ++i) {
        TMemoryChip* c = GetMemories(i);
        int offset = i == 0 ? FReadPos : 0;
        int k = std::min(remaining, c->Size());
        std::memcpy(out + taken, c->Buffer() + offset, std::size_t(k));
        taken += k;
        remaining -= k;
    }
    return taken;
}
