/*
 * Works out the machine's first IPv4 address and its network and host parts, tests whether a form
 * may be shown, and passes debug messages to a window of another process. SendDebugMessage
 * converts the text on the caller's thread and queues it; one worker thread, started by the first
 * message, takes messages in order, finds the window and sends. Queue and flags are shared under
 * one mutex, which is released during lookup and send so that callers do not wait for a slow
 * window.
 */
#include "core/Zqcommon/Host.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Codec.h"
#include "platform/FormState.h"
#include "platform/Messages.h"
#include "platform/Classes.h"
#include "platform/WindowStation.h"

namespace ZQCommon {

namespace {

// Resolves the host's own name and takes the first AF_INET entry; out is written only when the
// answer is true.
bool FirstAddress(unsigned char out[4])
{
    // Zeroed, with one byte held back, so the name stays terminated even when it fills the buffer.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &res) != 0 || !res)
        return false;
    bool ok = false;
    for (addrinfo* p = res; p; p = p->ai_next)
        if (p->ai_family == AF_INET) {
            const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
            // s_addr is in network order, so its bytes in memory already run a, b, c, d and need
            // no swap.
            const auto* bytes = reinterpret_cast<const unsigned char*>(&sin->sin_addr.s_addr);
            for (int i = 0; i < 4; ++i)
                out[i] = bytes[i];
            ok = true;
            break;
        }
    ::freeaddrinfo(res);
    return ok;
}

} // namespace

std::string MaskAddress(const unsigned char address[4], std::uint32_t mask)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", unsigned(address[0] & (mask & 0xFF)),
                  unsigned(address[1] & ((mask >> 8) & 0xFF)),
                  unsigned(address[2] & ((mask >> 16) & 0xFF)),
                  unsigned(address[3] & ((mask >> 24) & 0xFF)));
    return buf;
}

std::string GetNetworkAddress(std::uint32_t mask)
{
    unsigned char a[4];
    return FirstAddress(a) ? MaskAddress(a, mask) : std::string();
}

std::string GetHostAddress(std::uint32_t mask)
{
    unsigned char a[4];
    return FirstAddress(a) ? MaskAddress(a, ~mask) : std::string();
}

std::string TrimAddress(const std::string& text)
{
    std::string s = text;
    while (s.rfind("0.", 0) == 0)
        s.erase(0, 2);
    while (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.erase(s.size() - 2);
    return s == "0" ? std::string() : s;
}

bool CanFormShow(const IFormState* form)
{
    return form && !form->FormShowing() && !form->FormDestroyingHandle();
}

} // namespace ZQCommon

namespace ZQCommon {

namespace {

constexpr const char* kDebugListClass = "TfmDebugList";

struct DebugMessage {
    std::uintptr_t WParam;
    std::string Bytes; // code page 949
    int Number;
};

// The sender thread of the debug messages: it alone looks for the window and sends.
class DebugListSender {
public:
    // The sender is built by the first call, and the thread making that call becomes FOwner.
    static DebugListSender& Get()
    {
        static DebugListSender sender;
        return sender;
    }

    void Put(DebugMessage m)
    {
        std::lock_guard lock(FMutex);
        // Messages still waiting are counted, not the one being sent, which has already left the
        // queue.
        if (FQueue.size() >= std::size_t(DebugListQueueLimit))
            return;
        // Started under the mutex, so two first callers cannot start two threads.
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
        FQueue.push_back(std::move(m));
        FWake.notify_all();
    }

    void Forget()
    {
        std::lock_guard lock(FMutex);
        // Only a flag, because the window handle is a local of Run; it takes effect when the next
        // message is taken, not on a send under way.
        FForget = true;
    }

    void Flush()
    {
        std::unique_lock lock(FMutex);
        // A send to a window of this process runs on the application thread: keep it
        // answering while waiting.
        while (!FQueue.empty() || FSending) {
            // Released so that the worker can go on, and so that code run by CheckSynchronize may
            // queue messages without a deadlock.
            lock.unlock();
            if (std::this_thread::get_id() == FOwner)
                TThread::CheckSynchronize();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lock.lock();
        }
    }

    ~DebugListSender()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
            // Messages still waiting are discarded; only the send under way is waited for below.
            FQueue.clear();
            FWake.notify_all();
        }
        if (FThread.joinable()) {
            // A send under way may wait for this thread's loop; answer it meanwhile, and
            // never longer than a send may take: at exit a loop may be gone for good.
            auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(CrossProcessSendTimeout() + 1000);
            bool done = false;
            while (!done && std::chrono::steady_clock::now() < limit) {
                {
                    std::lock_guard lock(FMutex);
                    done = FDone;
                }
                if (!done && std::this_thread::get_id() == FOwner)
                    TThread::CheckSynchronize();
                if (!done)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // FDone means the loop has ended, so the join returns almost at once; after the time
            // limit the thread is let go instead of blocking the exit.
            if (done)
                FThread.join();
            else
                FThread.detach();
        }
    }

private:
    using Steady = std::chrono::steady_clock;

    void Run()
    {
        HWND window = 0;
        bool looked = false;
        Steady::time_point lastLook{};
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait(lock, [&] { return FStop || !FQueue.empty(); });
            if (FStop)
                break;
            // Moved out of the queue, so the bytes stay valid during the unlocked send whatever
            // Put does to the queue.
            DebugMessage m = std::move(FQueue.front());
            FQueue.pop_front();
            if (FForget) {
                FForget = false;
                window = 0;
                looked = false;
            }
            // Set before the mutex is released; otherwise Flush could see an empty queue and
            // return while this message is still unsent.
            FSending = true;
            lock.unlock();
            // The second attempt serves a kept handle that has gone stale: the failed send clears
            // it and the window is looked up anew. A message that finds no window is dropped.
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (!window) {
                    auto now = Steady::now();
                    // After a failed look at time 0, a message at 4999 ms is dropped without a
                    // search and one at 5000 ms searches again.
                    if (looked && now - lastLook < std::chrono::milliseconds(DebugListLookupInterval))
                        break;
                    looked = true;
                    lastLook = now;
                    window = FindWindow(kDebugListClass, nullptr);
                    if (!window)
                        break;
                }
                COPYDATASTRUCT data;
                data.dwData = std::uintptr_t(m.Number);
                data.cbData = DWORD(m.Bytes.size());
                data.lpData = m.Bytes.data();
                if (SendMessageTimeout(window, WM_COPYDATA, m.WParam, LPARAM(&data), SMTO_ABORTIFHUNG,
                                       CrossProcessSendTimeout(), nullptr))
                    break;
                // Gone (or not answering): looked up again, once, for this message.
                window = 0;
                looked = false;
            }
            lock.lock();
            FSending = false;
        }
        FDone = true;
    }

    // The thread that made the sender, the application's in practice: only there may a
    // wait answer the sends queued for the application thread.
    const std::thread::id FOwner = std::this_thread::get_id();
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<DebugMessage> FQueue;
    std::thread FThread;
    bool FStop = false;
    bool FDone = false;
    bool FSending = false;
    bool FForget = false;
};

} // namespace

void SendDebugMessage(std::uintptr_t wparam, const std::string& text, int number)
{
    DebugListSender::Get().Put({wparam, ToCp949Lossy(text), number});
}

void ForgetDebugListWindow() { DebugListSender::Get().Forget(); }

void FlushDebugMessages() { DebugListSender::Get().Flush(); }

} // namespace ZQCommon
