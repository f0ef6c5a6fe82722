// The query link's receive path over a real loopback connection: a peer writes a recorded
// stream of replies, the link buffers, cuts and hands each one to its receiver. A plain
// copy of the same bytes stands beside it as the limit.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Zqcom.h"
#include "core/Zqcommon.h"
#include "platform/Endian.h"
#include "platform/Forms.h"

namespace {

// Measures how fast a TZQQueryCom turns a TCP byte stream into packet callbacks. Stream builds one
// round of identical frames, the Feeder's thread writes them to the socket, and the benchmark
// thread pumps the message loop until 2000 more callbacks have come in. The frames pass to the
// feeder as a pointer under its mutex, so each round is waited for before the next is handed over.
constexpr int kRepliesPerRound = 2000;

// Chart-bar replies of `bars` rows each, one after the other.
std::vector<uint8_t> Stream(int bars, int replies)
{
    // 44 bytes stand ahead of the rows, each row is ten 32-bit values, and 3 bytes close the
    // frame: 5 bars give 247 bytes, so a round is 494,000 bytes.
    size_t total = 44 + size_t(bars) * 40 + 3;
    std::vector<uint8_t> one(total, 0);
    ZQCommon::PutTRFrame(one.data(), total, 12001, 77);
    LE::PutI32(one.data() + 36, bars);
    for (int i = 0; i < bars; ++i)
        for (int f = 0; f < 10; ++f)
            LE::PutI32(one.data() + 44 + i * 40 + f * 4, 10000 + i * 10 + f);
    std::vector<uint8_t> out;
    out.reserve(total * size_t(replies));
    for (int i = 0; i < replies; ++i)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

// Accepts one connection and writes the stream each time it is asked to.
class Feeder {
public:
    Feeder()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one and getsockname tells which.
        // Listening starts before the thread does, so a client can connect before accept is
        // reached.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    // The flag wakes a waiting thread; the shutdowns break a blocked accept or send. The
    // descriptors are closed after the join, so their numbers cannot be reused under a running
    // thread.
    ~Feeder()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        ::shutdown(listen_, SHUT_RDWR);
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Port() const { return port_; }
    // Keeps only the pointer: the vector must outlive the sending, and a second call before the
    // thread takes the first replaces it.
    void Feed(const std::vector<uint8_t>* bytes)
    {
        {
            std::lock_guard lock(mutex_);
            pending_ = bytes;
        }
        wake_.notify_all();
    }

private:
    void Run()
    {
        fd_ = ::accept(listen_, nullptr, nullptr);
        if (fd_ < 0)
            return;
        for (;;) {
            const std::vector<uint8_t>* bytes;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || pending_; });
                if (stop_)
                    return;
                // Taken and cleared under the lock but sent without it, so Feed need not wait for
                // a slow send.
                bytes = pending_;
                pending_ = nullptr;
            }
            size_t sent = 0;
            while (sent < bytes->size()) {
                // One send may take only part of the bytes, hence the offset. MSG_NOSIGNAL makes a
                // closed peer an error return instead of a process-ending SIGPIPE.
                ssize_t n = ::send(fd_, bytes->data() + sent, bytes->size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += size_t(n);
            }
        }
    }

    int listen_ = -1;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::vector<uint8_t>* pending_ = nullptr;
    bool stop_ = false;
};

void BM_QueryLinkReplies(benchmark::State& state)
{
    int bars = int(state.range(0));
    // Declared before the feeder, so destroyed after it: the thread is joined while its bytes
    // still exist.
    std::vector<uint8_t> stream = Stream(bars, kRepliesPerRound);
    Feeder feeder;
    TZQQueryCom link;
    link.SetHost(0, "127.0.0.1");
    link.SetPort(feeder.Port());
    link.SetKeepConnection(true);
    long delivered = 0;
    long rows = 0;
    link.OnPacket = [&](TSockQueueData* d) {
        ++delivered;
        rows += LE::GetI32(d->Buffer() + 36);
    };
    uint8_t hello[20];
    ZQCommon::PutTRFrame(hello, sizeof hello, 12140, 1);
    if (link.SendData(hello, sizeof hello) != int(sizeof hello)) {
        state.SkipWithError("no connection to the feeder");
        return;
    }
    for (auto _ : state) {
        long target = delivered + kRepliesPerRound;
        feeder.Feed(&stream);
        // Checking the connection ends the wait if the link drops; the count alone would then
        // never reach the target.
        while (delivered < target && link.Connected())
            Application->ProcessMessages();
    }
    benchmark::DoNotOptimize(rows);
    state.counters["replies/s"] =
        benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    link.Disconnect(false);
}
// Wall time is used because the feeder's thread and the socket share the work, which this thread's
// CPU time would not show.
BENCHMARK(BM_QueryLinkReplies)->Arg(5)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCopy(benchmark::State& state)
{
    std::vector<uint8_t> stream = Stream(int(state.range(0)), kRepliesPerRound);
    std::vector<uint8_t> copy(stream.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_PlainCopy)->Arg(5)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
