/*
 * Holds received packets as queue items that own a copy of their bytes, and offers a pointer queue
 * for use between threads. TSockQueue adds a size bound and a search by code to its base list and
 * takes no lock itself. TZQQueue wraps Push, Pop and Peek in its critical section.
 */
#include "core/Zqcommon/SockQueue.h"

#include <cstring>

TSockQueueData::~TSockQueueData() { TSockQueueData::Clear(); }

void TSockQueueData::Clear()
{
    TZQPack::Clear();
    FBuffer.reset();
    FLength = 0;
    Source = 0;
    TR = 0;
    BCode = 0;
}

// An unchanged length keeps the buffer and its bytes; any other drops them, and the new bytes are
// uninitialised until filled.
void TSockQueueData::SetLength(int n)
{
    if (n == FLength)
        return;
    FBuffer.reset();
    FLength = 0;
    if (n > 0) {
        FBuffer.reset(new uint8_t[static_cast<size_t>(n)]);
        FLength = n;
    }
}

void TSockQueueData::SetBytes(const uint8_t* bytes, int count)
{
    // Dropped first so that SetLength allocates anew even for an equal count; bytes must therefore
    // not point into this buffer.
    FBuffer.reset();
    FLength = 0;
    SetLength(count);
    if (FLength > 0 && bytes)
        std::memcpy(FBuffer.get(), bytes, static_cast<size_t>(FLength));
}

void TSockQueueData::Assign(TPersistent* Source_)
{
    TZQPack::Assign(Source_);
    auto* src = dynamic_cast<TSockQueueData*>(Source_);
    // Copying from itself would free the source bytes before they were read.
    if (!src || src == this)
        return;
    SetBytes(src->Buffer(), src->Length());
    Source = src->Source;
    TR = src->TR;
    Detail = src->Detail;
    BCode = src->BCode;
    HeaderLength = src->HeaderLength;
    BodyLength = src->BodyLength;
}

bool TSockQueue::Put(TSockQueueData* data)
{
    // Up to Capacity + 1 are held: the bound is looked at before the append.
    if (!data || GetCount() > Capacity)
        return false;
    // With Capacity 10, an item is still accepted at a count of 10 and refused at 11.
    ReAddItem(data);
    return true;
}

TSockQueueData* TSockQueue::Peek() const { return static_cast<TSockQueueData*>(GetItems(0)); }

TSockQueueData* TSockQueue::Get()
{
    return static_cast<TSockQueueData*>(CutOffItem(0, false));
}

TSockQueueData* TSockQueue::DataByBCode(int code) const
{
    for (TZQPack* item : Items()) {
        auto* data = static_cast<TSockQueueData*>(item);
        if (data->BCode == code)
            return data;
    }
    return nullptr;
}

TZQQueue::TZQQueue() : FLock(std::make_unique<TCriticalSection>()) {}

TZQQueue::~TZQQueue() = default;

void TZQQueue::Lock()
{
    if (FLock)
        FLock->Enter();
}

void TZQQueue::Unlock()
{
    if (FLock)
        FLock->Leave();
}

namespace {

// Releases the lock also when the queue operation raises.
class Held {
public:
    explicit Held(TZQQueue& q) : q_(q) { q_.Lock(); }
    ~Held() { q_.Unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    TZQQueue& q_;
};

} // namespace

void* TZQQueue::Push(void* item)
{
    Held held(*this);
    return TQueue::Push(item);
}

void* TZQQueue::Pop()
{
    Held held(*this);
    // Test and removal share one hold of the lock, so no other Pop can take the last item in
    // between; an empty queue gives null.
    return TQueue::Count() > 0 ? TQueue::Pop() : nullptr;
}

void* TZQQueue::Peek()
{
    Held held(*this);
    return TQueue::Count() > 0 ? TQueue::Peek() : nullptr;
}

int TZQQueue::Count() const { return TQueue::Count(); }

void TZQQueue::PushItem(void* item) { TQueue::PushItem(item); }
