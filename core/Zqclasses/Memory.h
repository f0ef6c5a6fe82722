// TMemoryPack: a byte queue made of TMemoryChip chunks in arrival order; the query link
// buffers its received bytes in one. TotalSize is always the sum of the chunks' Size.
#pragma once

#include <memory>
#include <string>

#include "core/Zqclasses/Pack.h"

class TMemoryChip : public TZQPack {
public:
    ~TMemoryChip() override;
    std::string ClassName() const override { return "TMemoryChip"; }
    TZQPack* Create() override;
    // The base Clear, the bytes leave the parent's total, the buffer is freed.
    void Clear() override;

    int Size() const { return FSize; }
    // Adds the difference to the parent pack's TotalSize.
    void SetSize(int n);
    unsigned char* Buffer() const { return FBuffer.get(); }
    int Capacity() const { return FCapacity; }

private:
    friend class TMemoryPack;
    void Allocate(int n);

    int FSize = 0;
    int FCapacity = 0;
    std::unique_ptr<unsigned char[]> FBuffer;
};

class TMemoryPack : public TZQPack {
public:
    ~TMemoryPack() override;
    std::string ClassName() const override { return "TMemoryPack"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;
    // Frees all chunks (TotalSize becomes 0) and ReadPos := 0.
    void Clear() override;

    // A chunk with room for n bytes and Size 0.
    TMemoryChip* AddMemory(int n);
    void PutMemory(const void* bytes, int n);
    // Takes (or copies) up to n bytes from the front; returns how many.
    int GetMemory(void* dest, int n);
    int PeekMemory(void* dest, int n) const;
    TMemoryChip* GetMemories(int i) const { return static_cast<TMemoryChip*>(GetItems(i)); }

    int ReadPos() const { return FReadPos; }
    int TotalSize() const { return FTotalSize; }

private:
    friend class TMemoryChip;
    int FReadPos = 0;
    int FTotalSize = 0;
};
