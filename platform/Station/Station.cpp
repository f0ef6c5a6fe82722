/*
 * Gives windows their handles and carries messages, window lookups and registered message numbers
 * between the user's processes over Unix sockets. Handles come in blocks of 64 from a locked
 * counter file, and a handle's block names the socket of its owner, so no separate directory of
 * owners is needed. A station thread answers queries and posts itself, while sends are queued in
 * FIncoming and run by RunIncoming on the application's side. Outgoing requests go through
 * Exchange, one connection each. The first use of a handle or the folder starts the station;
 * without a folder no other process is asked.
 */
#include "platform/Station/Station.h"
#include "platform/Station/Wire.h"

#include <QMetaObject>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Application.h"
#include "platform/Classes/Thread.h"
#include "platform/Clock.h"
#include "platform/Endian.h"
#include "platform/qt/Loop.h"
#include "platform/UserFolders.h"
#include "platform/WindowStation.h"

namespace {

using namespace zqwire;

// Each process takes handles from the per-user counter in blocks; the block a handle
// lies in names the socket of the process that owns it.
constexpr HWND kBlockSize = 64;
constexpr std::int64_t kLastHandle = 0x7FFFFFFF;
// First word of each request. Handle closes the connection without a reply when it differs.
constexpr std::uint32_t kMagic = 0x5357515A;
// A peer has this long to hand over its request once connected.
constexpr int kRequestLimitMs = 5000;
// IsWindow, FindWindow and posts are answered by the station thread at once.
constexpr int kQueryLimitMs = 1000;
// Registered message numbers lie in this range, both ends included. Register skips lines of the
// messages file whose number falls outside it.
constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

// These values travel on the wire, so renumbering them would break requests between processes
// built before and after the change. The same holds for Status.
enum Op : std::uint8_t { opSend = 1, opPost = 2, opIsWindow = 3, opFind = 4, opFindPart = 5 };
enum Status : std::uint8_t { stOk = 0, stNoWindow = 1 };

std::atomic<UINT> gSendTimeout{5000};

// First handle of the block that holds h, which needs h to be 1 or more. Handles 1 to 64 give 1;
// 100 gives 99 / 64 * 64 + 1 = 65.
HWND BlockOf(HWND h) { return (h - 1) / kBlockSize * kBlockSize + 1; }

// Folds only ASCII letters. Other bytes pass unchanged, so UTF-8 sequences stay whole, but
// accented letters still compare by case.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool SameText(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// A limit in platform clock ms as a real deadline (a driven clock counts as real time).
Steady::time_point DeadlineAfter(UINT ms)
{
    // A negative answer means the clock offers no real delay, and ms is then taken as it is.
    std::int64_t real = Clock().RealDelay(ms);
    if (real < 0)
        real = ms;
    return Steady::now() + std::chrono::milliseconds(real);
}

// A send waiting for the application thread. It owns Fd, which stays open so that the result can
// go back on it; RunIncoming closes it, or the destructor if the send never ran.
struct Incoming {
    int Fd = -1;
    HWND Wnd = 0;
    UINT Msg = 0;
    WPARAM WParam = 0;
    // Unused when HasCopyData is set: it is then a pointer of the sending process and means
    // nothing here.
    LPARAM LParam = 0;
    bool HasCopyData = false;
    std::uint64_t DataTag = 0;
    std::string Data;
    int From = 0; // the sending process
};

// An accepted peer whose request is not complete yet. Deadline is set once on accept and not moved
// by arriving bytes, so a slow sender cannot hold its place by trickling.
struct Connection {
    int Fd;
    std::string Buffer;
    Steady::time_point Deadline;
};

// Copies of a window's class and caption, so that the station thread can search them without
// touching the window objects.
struct Published {
    std::string ClassName;
    std::string Caption;
};

class CounterAllocator : public THandleAllocator {
public:
    HWND NewHandle() override;
};

class Station {
public:
    static Station& Get()
    {
        static Station station;
        return station;
    }
    ~Station();

    HWND NewHandle();
    bool Owns(HWND h);
    // Empty when no folder could be had or the socket could not be set up. Starts the station
    // first, because FFolder has no meaning before that.
    const std::string& Folder()
    {
        Start();
        return FFolder;
    }

    bool Exchange(const std::string& path, const std::string& frame, Steady::time_point deadline, bool pump,
                  Status& status, std::int64_t& result);
    // Maps a handle to its owner's socket by arithmetic alone: handle 100 lies in block 65 and
    // gives "w65.sock". For a later block that name is a link to the owner's first socket.
    std::string PathOf(HWND h) const { return FFolder + "/w" + std::to_string(BlockOf(h)) + ".sock"; }
    std::vector<std::string> PeerSockets();
    // Runs the sends that other processes queued for this process's windows.
    void RunIncoming();

    void Publish(HWND h, const std::string& cls, const std::string& caption);
    bool Rename(HWND h, const std::string& caption);
    // Part: the caption only has to contain the text.
    HWND FindLocal(const char* cls, const char* caption, bool part = false);
    UINT Register(const std::string& name);

private:
    Station() = default;
    void Start();
    void TakeBlock();
    void Listen();
    void Loop();
    void Handle(int fd, const std::string& body);
    friend bool zqstation::HandlePeerBytes(int fd, std::string& bytes);
    // Owning the block is not enough, since it also covers numbers not handed out yet and windows
    // already gone.
    bool IsLocal(HWND h) { return Owns(h) && IsWindow(h); }
    static void Reply(int fd, Status status, std::int64_t result);

    std::once_flag FStarted;
    std::string FFolder;
    // Stays -1 until Listen has fully succeeded; TakeBlock reads that as "no socket to link to".
    int FListen = -1;
    // The destructor writes to the second end, and Loop watches the first and ends on it.
    int FWake[2] = {-1, -1};
    // Signalled for each queued send, so that an Exchange that is itself waiting for a reply wakes
    // up and runs it.
    int FEvent = -1;
    std::thread FThread;
    std::string FOwnSocket;             // set once, before the station thread starts
    std::vector<std::string> FLinks;   // our socket and the links of later blocks

    // Guards FBlocks, FNext, FEnd and FLocalCounter.
    std::mutex FBlockMutex;
    // Blocks are only ever added. The first one names the socket and must stay in front, because
    // the links of later blocks point at it.
    std::vector<HWND> FBlocks;
    // The next handle to give out; FEnd is one past the current block. Both start at 0, which
    // counts as a used-up block.
    HWND FNext = 0;
    HWND FEnd = 0;
    // Last handle covered by blocks made without the counter file; 0 until that first happens.
    std::int64_t FLocalCounter = 0;

    std::mutex FInMutex;
    std::deque<Incoming> FIncoming;

    std::mutex FPubMutex;
    std::map<HWND, Published> FPublished;

    std::mutex FMsgMutex;
    std::unordered_map<std::string, UINT> FMessages;
    UINT FLocalMessage = kFirstRegistered;
};

void Warn(const std::string& text) { std::fprintf(stderr, "window station: %s\n", text.c_str()); }

void Station::Start()
{
    // call_once runs this again on the next call if it throws, as TakeBlock does when the handles
    // are used up. The block has to be taken before Listen, which names the socket after it.
    std::call_once(FStarted, [this] {
        std::string error;
        FFolder = UserRuntimeFolder(&error);
        if (FFolder.empty())
            Warn(error + "; windows are reachable only inside this process");
        std::lock_guard lock(FBlockMutex);
        TakeBlock();
        if (!FFolder.empty())
            Listen();
    });
}

// Takes the next block from the counter file (under its lock, so that processes
// starting at once never get the same block). Called with FBlockMutex held.
void Station::TakeBlock()
{
    std::int64_t first = -1;
    std::string error;
    std::string config = UserConfigFolder(&error);
    if (!config.empty()) {
        std::string file = config + "/window-handles";
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
            char text[32] = {};
            ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            // A new, empty file reads no bytes and counts as 0, so the first block starts at
            // handle 1.
            std::int64_t last = n > 0 ? std::strtoll(text, nullptr, 10) : 0;
            if (last < 0)
                last = 0;
            // A counter behind the blocks this process holds (another settings folder,
            // a reset file) must not hand out a live handle twice.
            last = std::max<std::int64_t>(last, std::int64_t(FEnd) - 1);
            // Rounds up to a whole block, since BlockOf relies on blocks starting at 1, 65, 129
            // and so on. A stored 100 becomes 128, the file then gets 192, and this process holds
            // 129 to 192.
            last = (last + kBlockSize - 1) / kBlockSize * kBlockSize;
            if (last + kBlockSize > kLastHandle) {
                ::close(fd);
                throw EOutOfResources("Out of window handles");
            }
            std::string next = std::to_string(last + kBlockSize) + "\n";
            // The truncation removes digits left over from a longer earlier text. If either step
            // fails, first stays -1 and the block comes from the local counter instead. Closing
            // the descriptor afterwards ends the file lock.
            if (::pwrite(fd, next.data(), next.size(), 0) == static_cast<ssize_t>(next.size()) &&
                ::ftruncate(fd, static_cast<off_t>(next.size())) == 0)
                first = last + 1;
        }
        if (fd >= 0)
            ::close(fd);
        if (first < 0)
            error = file + ": " + std::strerror(errno);
    }
    if (first < 0) {
        // Unique inside this process only.
        if (FLocalCounter == 0)
            Warn(error + "; window handles are unique inside this process only");
        // Continues above the current block, so switching from the file to the local counter
        // cannot repeat a handle. With no block yet, FEnd - 1 is -1 and the counter stays 0,
        // giving 1 to 64.
        FLocalCounter = std::max<std::int64_t>(FLocalCounter, std::int64_t(FEnd) - 1);
        first = FLocalCounter + 1;
        FLocalCounter += kBlockSize;
        if (FLocalCounter > kLastHandle)
            throw EOutOfResources("Out of window handles");
    }
    HWND block = static_cast<HWND>(first);
    FBlocks.push_back(block);
    FNext = block;
    FEnd = block + kBlockSize;
    // Not reached for the first block, which is taken before Listen. Later blocks get a link to
    // the one socket, with a relative target because both names lie in the same folder.
    if (FListen >= 0) {
        std::string link = PathOf(block);
        if (::symlink(("w" + std::to_string(FBlocks.front()) + ".sock").c_str(), link.c_str()) == 0)
            FLinks.push_back(link);
    }
}

void Station::Listen()
{
    std::string path = PathOf(FBlocks.front());
    // Bound under a passing name and renamed once it listens, so that a peer never
    // takes the new socket for a stale one.
    std::string temp = FFolder + "/.w" + std::to_string(::getpid()) + ".tmp";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Equality is refused too, because the terminating zero needs a byte of sun_path.
    if (path.size() >= sizeof addr.sun_path || temp.size() >= sizeof addr.sun_path) {
        Warn(FFolder + ": folder name too long for a socket");
        FFolder.clear();
        return;
    }
    std::memcpy(addr.sun_path, temp.c_str(), temp.size() + 1);
    ::unlink(temp.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The order matters: access is narrowed before the socket listens, and the known name appears
    // only after that. Any failing step ends the chain, and clearing FFolder then makes the rest
    // of the station work as if there were no folder.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(temp.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::rename(temp.c_str(), path.c_str()) != 0 || ::pipe2(FWake, O_CLOEXEC) != 0 ||
        (FEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0) {
        Warn(path + ": " + std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        FFolder.clear();
        return;
    }
    // Everything Loop and PeerSockets read is set before the thread starts, so these fields need
    // no lock there.
    FListen = fd;
    FOwnSocket = path;
    FLinks.push_back(path);
    FThread = std::thread([this] { Loop(); });
}

Station::~Station()
{
    // The thread must have ended before the descriptors it polls are closed. The one byte wakes
    // its poll, which may have no timeout.
    if (FThread.joinable()) {
        char c = 0;
        if (::write(FWake[1], &c, 1) < 0) {
        }
        FThread.join();
    }
    for (const std::string& link : FLinks)
        ::unlink(link.c_str());
    for (int fd : {FListen, FWake[0], FWake[1], FEvent})
        if (fd >= 0)
            ::close(fd);
    // Sends that never ran get no reply. The closed connection tells the waiting peer, whose
    // Exchange then returns false before its deadline.
    for (Incoming& in : FIncoming)
        ::close(in.Fd);
}

HWND Station::NewHandle()
{
    Start();
    std::lock_guard lock(FBlockMutex);
    // FEnd itself belongs to the next block, so reaching it means that the current one is used up.
    if (FNext >= FEnd)
        TakeBlock();
    return FNext++;
}

bool Station::Owns(HWND h)
{
    if (h <= 0)
        return false;
    HWND block = BlockOf(h);
    std::lock_guard lock(FBlockMutex);
    return std::find(FBlocks.begin(), FBlocks.end(), block) != FBlocks.end();
}

// ---- the station thread: requests of other processes ----

void Station::Loop()
{
    // Kept in step with fds: entry 0 is the wake pipe, entry 1 the listening socket, and
    // connection i sits at i + 2.
    std::vector<Connection> conns;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({FWake[0], POLLIN, 0});
        fds.push_back({FListen, POLLIN, 0});
        int timeout = -1;
        for (const Connection& c : conns) {
            fds.push_back({c.Fd, POLLIN, 0});
            int left = RemainingMs(c.Deadline);
            // The nearest deadline limits the poll, so that a silent peer is dropped on time; with
            // no connections the poll waits without limit.
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        int r = ::poll(fds.data(), fds.size(), timeout);
        if (r < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        // Runs backwards so that erasing an entry leaves the lower ones matching their places in
        // fds. New peers are accepted only after this pass for the same reason.
        for (std::size_t i = conns.size(); i-- > 0;) {
            Connection& c = conns[i];
            bool drop = false;
            if (r > 0 && fds[i + 2].revents) {
                // The buffer is checked for a frame even when reading reports the end, so a
                // request that arrived complete is still served.
                drop = !ReadSome(c.Fd, c.Buffer);
                bool bad = false;
                if (auto body = TakeFrame(c.Buffer, bad)) {
                    // A connection carries one request here: from now on Handle owns the
                    // descriptor, so the entry goes without closing it.
                    Handle(c.Fd, *body);   // takes the descriptor
                    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                drop = drop || bad;
            }
            if (drop || RemainingMs(c.Deadline) == 0) {
                ::close(c.Fd);
                conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (r > 0 && (fds[1].revents & POLLIN)) {
            // The listening socket does not block, so this takes all waiting peers and ends when
            // accept4 has none left.
            for (;;) {
                int fd = ::accept4(FListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                if (!PeerIsUser(fd)) {
                    ::close(fd);
                    continue;
                }
                conns.push_back({fd, {}, Steady::now() + std::chrono::milliseconds(kRequestLimitMs)});
            }
        }
    }
    for (Connection& c : conns)
        ::close(c.Fd);
}

// The layout, one status byte and then 64 bits of result, must match what Exchange reads. The
// deadline keeps a peer that does not read from holding up the calling thread for long. The caller
// still owns fd.
void Station::Reply(int fd, Status status, std::int64_t result)
{
    Writer w;
    w.U8(status);
    w.U64(static_cast<std::uint64_t>(result));
    SendAll(fd, w.Frame(), Steady::now() + std::chrono::milliseconds(kQueryLimitMs));
}

// Takes ownership of fd. Each path closes it except a send to a live window, which hands it to
// FIncoming. A malformed message request is closed without a reply, while malformed queries are
// answered as "not found".
void Station::Handle(int fd, const std::string& body)
{
    Reader r(body);
    if (r.U32() != kMagic) {
        ::close(fd);
        return;
    }
    std::uint8_t op = r.U8();
    if (op == opIsWindow) {
        HWND h = static_cast<HWND>(r.U32());
        Reply(fd, r.Ok() && IsLocal(h) ? stOk : stNoWindow, 0);
    } else if (op == opFind || op == opFindPart) {
        // The flag byte tells "any" from an empty text, which matches only an empty class or
        // caption. The text follows either way and must be read to stay in step.
        bool anyClass = r.U8() == 0;
        std::string cls = r.Text();
        bool anyCaption = r.U8() == 0;
        std::string caption = r.Text();
        HWND found = r.Ok() ? FindLocal(anyClass ? nullptr : cls.c_str(), anyCaption ? nullptr : caption.c_str(),
                                        op == opFindPart)
                            : 0;
        // The answering process's id rides above the handle, for lookups of one process.
        Reply(fd, stOk, found ? static_cast<std::int64_t>(found) | static_cast<std::int64_t>(::getpid()) << 32 : 0);
    } else if (op == opPost || op == opSend) {
        Incoming in;
        in.Wnd = static_cast<HWND>(r.U32());
        in.Msg = r.U32();
        in.WParam = static_cast<WPARAM>(r.U64());
        in.LParam = static_cast<LPARAM>(r.U64());
        in.HasCopyData = r.U8() != 0;
        in.DataTag = r.U64();
        in.Data = r.Text();
        if (!r.Ok()) {
            ::close(fd);
            return;
        }
        if (!IsLocal(in.Wnd)) {
            Reply(fd, stNoWindow, 0);
        } else if (op == opPost) {
            // Done on the calling thread. The reply tells whether the message was accepted, not
            // what the window made of it.
            bool posted = zqloop::PostFromProcess(PeerProcess(fd), in.Wnd, in.Msg, in.WParam, in.LParam);
            Reply(fd, posted ? stOk : stNoWindow, 0);
        } else {
            in.Fd = fd;
            in.From = PeerProcess(fd);
            {
                std::lock_guard lock(FInMutex);
                // Queued before either signal below, so whoever wakes up finds it. The event
                // reaches an application thread waiting inside Exchange, the queued call one that
                // is back in its event loop. The later of the two finds the queue empty and
                // returns.
                FIncoming.push_back(std::move(in));
            }
            std::uint64_t one = 1;
            if (::write(FEvent, &one, sizeof one) < 0) {
            }
            QMetaObject::invokeMethod(zqloop::Dispatcher(), [] { Get().RunIncoming(); }, Qt::QueuedConnection);
            return;
        }
    }
    ::close(fd);
}

void Station::RunIncoming()
{
    for (;;) {
        Incoming in;
        {
            // Held only while taking one entry. The window's code may itself send to another
            // process and so come back into this method through Exchange, which would deadlock if
            // the lock were still held.
            std::lock_guard lock(FInMutex);
            if (FIncoming.empty())
                return;
            in = std::move(FIncoming.front());
            FIncoming.pop_front();
        }
        Status status = stNoWindow;
        LRESULT result = 0;
        // Checked again because the window may have gone while the send was waiting.
        if (IsLocal(in.Wnd)) {
            COPYDATASTRUCT data;
            LPARAM lparam = in.LParam;
            // Rebuilds the structure around the received bytes. It and the bytes live only until
            // this pass ends, so a window must copy what it wants to keep.
            if (in.HasCopyData) {
                data.dwData = static_cast<std::uintptr_t>(in.DataTag);
                data.cbData = static_cast<DWORD>(in.Data.size());
                data.lpData = in.Data.empty() ? nullptr : in.Data.data();
                lparam = reinterpret_cast<LPARAM>(&data);
            }
            status = stOk;
            CallProtected(nullptr,
                          [&] { result = zqloop::SendFromProcess(in.From, in.Wnd, in.Msg, in.WParam, lparam); });
        }
        Reply(in.Fd, status, result);
        ::close(in.Fd);
    }
}

// ---- this process asking others ----

bool Station::Exchange(const std::string& path, const std::string& frame, Steady::time_point deadline, bool pump,
                       Status& status, std::int64_t& result)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && RemainingMs(deadline) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));   // its backlog is full
            continue;
        }
        if (errno == ECONNREFUSED || errno == ENOENT) {
            // Left behind by a process that ended without cleaning up.
            struct stat st {};
            // lstat looks at the name itself, so a link whose target is gone is found and removed
            // too. Other kinds of file are left alone.
            if (::lstat(path.c_str(), &st) == 0 && (S_ISSOCK(st.st_mode) || S_ISLNK(st.st_mode)))
                ::unlink(path.c_str());
        }
        return false;
    }
    if (!PeerIsUser(fd) || !SendAll(fd, frame, deadline))
        return false;
    // Window code may run only on the application thread, so a call from another thread just waits
    // for its reply.
    pump = pump && FEvent >= 0 && zqloop::OnApplicationThread();
    std::string buffer;
    bool closed = false;
    for (;;) {
        bool bad = false;
        // Looked at before the checks below, so a reply that came together with the end of the
        // connection still counts.
        if (auto body = TakeFrame(buffer, bad)) {
            Reader r(*body);
            status = static_cast<Status>(r.U8());
            result = static_cast<std::int64_t>(r.U64());
            return r.Ok();
        }
        int left = RemainingMs(deadline);
        if (bad || closed || left == 0)
            return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {FEvent, POLLIN, 0}};
        // Sends from this process's other threads come through the synchronize queue,
        // which has no descriptor: it is looked at every 2 ms.
        int n = ::poll(p, pump ? 2 : 1, pump ? std::min(left, 2) : left);
        if (n < 0 && errno != EINTR)
            return false;
        if (pump)
            TThread::CheckSynchronize();
        if (n <= 0)
            continue;
        if (p[0].revents)
            closed = !ReadSome(fd, buffer);
        if (pump && p[1].revents) {
            std::uint64_t count;
            // One read resets the event's counter however many sends were signalled, which is
            // enough because RunIncoming empties the whole queue.
            if (::read(FEvent, &count, sizeof count) < 0) {
            }
            RunIncoming();
        }
    }
}

std::vector<std::string> Station::PeerSockets()
{
    std::vector<std::string> result;
    const std::string& folder = Folder();
    if (folder.empty())
        return result;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            // Seven characters is the shortest possible name, "w1.sock". The temporary names used
            // by Listen begin with a dot and fail here.
            if (name.size() < 7 || name[0] != 'w' || name.compare(name.size() - 5, 5, ".sock") != 0)
                continue;
            std::string path = folder + "/" + name;
            struct stat st {};
            // Links are skipped, so a process with several blocks is listed once, by its first
            // socket. Our own is left out because Find searches local windows directly.
            if (path != FOwnSocket && ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                result.push_back(path);
        }
        ::closedir(dir);
    }
    // Gives searches a repeatable order. It goes by text, not number: "w129.sock" comes before
    // "w65.sock".
    std::sort(result.begin(), result.end());
    return result;
}

// ---- published windows and registered messages ----

void Station::Publish(HWND h, const std::string& cls, const std::string& caption)
{
    // Handles of other processes are ignored, so FPublished holds only numbers from our own
    // blocks. Publishing a handle again replaces its entry.
    if (!Owns(h))
        return;
    std::lock_guard lock(FPubMutex);
    FPublished[h] = Published{cls, caption};
}

bool Station::Rename(HWND h, const std::string& caption)
{
    std::lock_guard lock(FPubMutex);
    auto it = FPublished.find(h);
    if (it == FPublished.end())
        return false;
    it->second.Caption = caption;
    return true;
}

// Returns the lowest matching live handle, or 0. A null class or caption matches anything. With
// part, an empty caption text matches every caption too.
HWND Station::FindLocal(const char* cls, const char* caption, bool part)
{
    std::vector<std::pair<HWND, Published>> candidates;
    const std::string partText = caption && part ? Lower(caption) : std::string();
    auto captionMatches = [&](const std::string& c) {
        return !caption || (part ? Lower(c).find(partText) != std::string::npos : SameText(c, caption));
    };
    {
        // Matches are copied out so that IsLocal, which takes FBlockMutex, runs without this lock.
        // Entries of windows that are gone are removed as they turn up.
        std::lock_guard lock(FPubMutex);
        for (auto& [h, p] : FPublished)
            if ((!cls || SameText(p.ClassName, cls)) && captionMatches(p.Caption))
                candidates.emplace_back(h, p);
    }
    for (auto& [h, p] : candidates) {
        if (IsLocal(h))
            return h;
        std::lock_guard lock(FPubMutex);
        FPublished.erase(h);   // deallocated since
    }
    return 0;
}

// Gives the same number for the same name, ignoring ASCII case, in each process that shares the
// folder. The shared file holds lines such as "49152 Name". Returns 0 for an unusable name, a full
// range or a file error; 0 is not cached, so a later call tries again.
UINT Station::Register(const std::string& name)
{
    // Line breaks would split an entry of the file. The explicit length of 3 is needed for the
    // zero byte to be among the refused characters.
    if (name.empty() || name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return 0;
    std::string key = Lower(name);
    std::lock_guard lock(FMsgMutex);
    if (auto it = FMessages.find(key); it != FMessages.end())
        return it->second;
    UINT number = 0;
    const std::string& folder = Folder();
    int fd = folder.empty() ? -1 : ::open((folder + "/messages").c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The lock is held from reading to appending, so two processes cannot give one number to
    // different names.
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
        std::string text;
        char buf[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = ::pread(fd, buf, sizeof buf, at)) > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            at += n;
        }
        // One below the range, so an empty file yields 49152 as the first number.
        UINT highest = kFirstRegistered - 1;
        std::size_t pos = 0;
        while (pos < text.size() && number == 0) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            std::size_t space = line.find(' ');
            if (space == std::string::npos)
                continue;
            unsigned long value = std::strtoul(line.c_str(), nullptr, 10);
            if (value < kFirstRegistered || value > kLastRegistered)
                continue;
            highest = std::max<UINT>(highest, static_cast<UINT>(value));
            if (Lower(line.substr(space + 1)) == key)
                number = static_cast<UINT>(value);
        }
        if (number == 0 && highest < kLastRegistered) {
            std::string line = std::to_string(highest + 1) + " " + name + "\n";
            if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
                number = highest + 1;
        }
    } else if (folder.empty() && FLocalMessage <= kLastRegistered) {
        number = FLocalMessage++;
    }
    if (fd >= 0)
        ::close(fd);
    if (number)
        FMessages[key] = number;
    return number;
}

HWND CounterAllocator::NewHandle() { return Station::Get().NewHandle(); }

// Common start of requests that name a window. Handle reads these fields in the same order;
// lookups carry no handle and are built in Find.
Writer Request(Op op, HWND h)
{
    Writer w;
    w.U32(kMagic);
    w.U8(op);
    w.U32(static_cast<std::uint32_t>(h));
    return w;
}

// False for our own windows, for refused data and when the owner gives no good answer in time.
// Result is written only on success.
bool MessageRequest(Op op, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT TimeoutMs, bool pump,
                    LRESULT* Result)
{
    Station& s = Station::Get();
    if (Wnd <= 0 || s.Folder().empty() || s.Owns(Wnd))
        return false;
    Writer w = Request(op, Wnd);
    w.U32(Msg);
    w.U64(WParam);
    w.U64(static_cast<std::uint64_t>(LParam));
    const auto* data = Msg == WM_COPYDATA ? reinterpret_cast<const COPYDATASTRUCT*>(LParam) : nullptr;
    // The structure holds a pointer that is valid only in this process, so its bytes go into the
    // frame. A null LParam takes the other branch and is sent as a plain message.
    if (data) {
        if (op == opPost || data->cbData > kMaxFrame || (data->cbData && !data->lpData))
            return false;   // bytes are never posted
        w.U8(1);
        w.U64(data->dwData);
        w.Bytes(data->lpData, data->cbData);
    } else {
        // The same three fields in empty form, the last being a text length of 0, because Handle
        // reads them for each message.
        w.U8(0);
        w.U64(0);
        w.U32(0);
    }
    Status status = stNoWindow;
    std::int64_t result = 0;
    if (!s.Exchange(s.PathOf(Wnd), w.Frame(), DeadlineAfter(TimeoutMs), pump, status, result) || status != stOk)
        return false;
    if (Result)
        *Result = static_cast<LRESULT>(result);
    return true;
}

} // namespace

namespace zqstation {

std::shared_ptr<THandleAllocator> HandleAllocator()
{
    static std::shared_ptr<THandleAllocator> allocator = std::make_shared<CounterAllocator>();
    return allocator;
}

// A peer that does not answer within kQueryLimitMs counts as having no such window.
bool IsRemoteWindow(HWND Wnd)
{
    Station& s = Station::Get();
    if (Wnd <= 0 || s.Folder().empty() || s.Owns(Wnd))
        return false;
    Writer w = Request(opIsWindow, Wnd);
    Status status = stNoWindow;
    std::int64_t result = 0;
    return s.Exchange(s.PathOf(Wnd), w.Frame(), DeadlineAfter(kQueryLimitMs), false, status, result) &&
           status == stOk;
}

bool PostRemote(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // No pumping is needed: the peer's station thread answers posts without its application
    // thread.
    return MessageRequest(opPost, Wnd, Msg, WParam, LParam, kQueryLimitMs, false, nullptr);
}

bool SendRemote(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT TimeoutMs, LRESULT* Result)
{
    return MessageRequest(opSend, Wnd, Msg, WParam, LParam, TimeoutMs, true, Result);
}

UINT DefaultSendTimeout() { return gSendTimeout.load(); }

// Serves requests that arrive on a connection owned by the caller. All complete frames in bytes
// are handled and a partial one stays for the next call; false means a bad frame or no spare
// descriptor.
bool HandlePeerBytes(int fd, std::string& bytes)
{
    Station& s = Station::Get();
    s.Start();
    bool bad = false;
    while (auto body = TakeFrame(bytes, bad)) {
        // Handle takes the descriptor: each request gets one of its own.
        int own = ::dup(fd);
        if (own < 0)
            return false;
        s.Handle(own, *body);
    }
    return !bad;
}

} // namespace zqstation

UINT RegisterWindowMessage(const std::string& Name) { return Station::Get().Register(Name); }

void SetWindowClass(HWND Wnd, const std::string& ClassName, const std::string& Caption)
{
    Station::Get().Publish(Wnd, ClassName, Caption);
}

bool SetWindowText(HWND Wnd, const std::string& Caption) { return Station::Get().Rename(Wnd, Caption); }

namespace {

// The first match in this process, then each peer's first match (only the process Pid's
// when Pid is not 0); stops at the first window found unless All.
std::vector<HWND> Find(const char* ClassName, const char* Caption, bool Part, bool All, int Pid = 0)
{
    Station& s = Station::Get();
    std::vector<HWND> found;
    // Searching our own windows directly also covers the case without a folder, where PeerSockets
    // is empty.
    if (Pid == 0 || Pid == ::getpid())
        if (HWND own = s.FindLocal(ClassName, Caption, Part)) {
            found.push_back(own);
            if (!All)
                return found;
        }
    if (Pid == ::getpid())
        return found;
    Writer w;
    w.U32(kMagic);
    w.U8(Part ? opFindPart : opFind);
    w.U8(ClassName ? 1 : 0);
    w.Text(ClassName ? ClassName : "");
    w.U8(Caption ? 1 : 0);
    w.Text(Caption ? Caption : "");
    // The same frame serves each peer, as the request does not depend on who receives it.
    const std::string& frame = w.Frame();
    for (const std::string& path : s.PeerSockets()) {
        Status status = stNoWindow;
        std::int64_t result = 0;
        // Handle packs two numbers: handle 65 in process 1234 arrives as 1234 * 2^32 + 65. The low
        // half is the handle, 0 meaning no match, and the high half is compared with Pid.
        if (s.Exchange(path, frame, DeadlineAfter(kQueryLimitMs), false, status, result) && status == stOk &&
            (result & 0xffffffff) > 0 && (Pid == 0 || (result >> 32) == Pid)) {
            found.push_back(static_cast<HWND>(result & 0xffffffff));
            if (!All)
                break;
        }
    }
    return found;
}

} // namespace

HWND FindWindow(const char* ClassName, const char* WindowName)
{
    std::vector<HWND> found = Find(ClassName, WindowName, false, false);
    return found.empty() ? 0 : found.front();
}

HWND FindWindowOfProcess(const char* ClassName, const char* WindowName, int Pid)
{
    std::vector<HWND> found = Find(ClassName, WindowName, false, false, Pid);
    return found.empty() ? 0 : found.front();
}

// At most one window per process, since each peer answers with its first match only.
std::vector<HWND> FindWindowsContaining(const char* ClassName, const char* CaptionPart)
{
    return Find(ClassName, CaptionPart, true, true);
}

// Returns 1 when the message was delivered, whatever the window answered, and 0 otherwise, leaving
// Result untouched. The flags are ignored, and Timeout applies only to windows of other processes;
// our own are called directly.
LRESULT SendMessageTimeout(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT, UINT Timeout, LRESULT* Result)
{
    Station& s = Station::Get();
    LRESULT r = 0;
    if (s.Owns(Wnd)) {
        if (!IsWindow(Wnd))
            return 0;
        r = SendMessage(Wnd, Msg, WParam, LParam);
    } else if (!zqstation::SendRemote(Wnd, Msg, WParam, LParam, Timeout, &r)) {
        return 0;
    }
    if (Result)
        *Result = r;
    return 1;
}

// The default limit for callers that read it; SendMessageTimeout uses its own argument instead.
UINT CrossProcessSendTimeout() { return gSendTimeout.load(); }
void SetCrossProcessSendTimeout(UINT Milliseconds) { gSendTimeout = Milliseconds; }

// Asking for the folder starts the station, with its first handle block and, where possible, its
// socket and thread.
std::string WindowStationFolder() { return Station::Get().Folder(); }
