/*
 * Turns patch records into fixed-size byte blocks and back, and runs a client that asks for lists
 * and files, stores downloads and uploads files over one non-blocking socket. SendPatchCmd drops
 * what is left of the last reply, sends the record and starts the reply timer. Incoming bytes pass
 * from LoginSockRead through Receive into FRecv, where ParseRecvBuf takes one step at a time and
 * FState chooses between a record, list entries, file bytes and dropping. Results leave through
 * Notify, whose handler may issue the next command before it returns. The socket must be active
 * before a request or an upload, or CheckActive raises.
 */
#include "app/Oxunfiletransunit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/FileOps.h"
#include "platform/SysUtils.h"

TOxunFTP* OxunFTP = nullptr;

namespace {

constexpr std::uint8_t kTrailer[3] = {0xFF, 0x0D, 0x0A};

void PutHead(std::uint8_t* P, std::uint16_t Code)
{
    LE::Put16(P, Code);
    LE::Put16(P + 2, 0);
}

// Size is the whole record and at least 3: for a 528-byte command the trailer fills offsets 525 to
// 527.
void PutTrailer(std::uint8_t* P, std::size_t Size) { std::memcpy(P + Size - 3, kTrailer, 3); }

// The path field: refused rather than cut, as a cut path names another file.
void PutPath(std::uint8_t* Field, const std::string& Path)
{
    std::string bytes;
    // At most 503 bytes fit, as the last byte of the field must stay zero to end the text. A NUL
    // inside the path is refused too, because a reader would stop there and see a shorter path.
    if (!TryToCp949(Path, bytes) || bytes.size() >= PATCH_PATH_SIZE || bytes.find('\0') != std::string::npos)
        throw EPatchRecord("파일 패스 오류 : " + Path);
    // No terminator is written: the field must already be zero, which the callers get by
    // value-initializing the whole record array.
    std::memcpy(Field, bytes.data(), bytes.size());
}

const char* ErrorText(TErrorEvent Event)
{
    switch (Event) {
    case eeGeneral: return "데이터 통신 중 요류가 발생하였습니다.";
    case eeSend: return "데이터를 요청 할 수 없습니다.";
    case eeReceive: return "데이터를 수신 할 수 없습니다.";
    case eeConnect: return "서버와 연결 할 수 없습니다.";
    case eeDisconnect: return "서버와의 연결이 끊겼습니다.";
    case eeAccept: return "fail to accept.";
    default: return "알 수 없는 통신 에러 발생.";
    }
}

constexpr const char* kNotConnected = "로그인 서버에 접속 안됨";

} // namespace

bool PatchTrailerOk(const std::uint8_t* P, std::size_t Size)
{
    return Size >= 3 && std::memcmp(P + Size - 3, kTrailer, 3) == 0;
}

// The path field spans offsets 8 to 511 and the three integers 512 to 523; byte 524 stays zero
// before the trailer. A path that does not fit raises EPatchRecord, so no half-filled record gets
// out.
std::array<std::uint8_t, PATCH_CMD::Size> PATCH_CMD::Pack() const
{
    std::array<std::uint8_t, Size> r{};
    PutHead(r.data(), PATCH_CODE_CMD);
    LE::PutI32(r.data() + 4, Command);
    PutPath(r.data() + 8, Path);
    LE::PutI32(r.data() + 512, Site);
    LE::PutI32(r.data() + 516, Kind);
    LE::PutI32(r.data() + 520, bSynch);
    PutTrailer(r.data(), Size);
    return r;
}

// P must point at a full record of Size bytes. Neither the code nor the trailer is looked at here,
// so that is up to the caller.
PATCH_CMD PATCH_CMD::Unpack(const std::uint8_t* P)
{
    PATCH_CMD c;
    c.Command = LE::GetI32(P + 4);
    c.Path = ReadCp949Field(P + 8, PATCH_PATH_SIZE);
    c.Site = LE::GetI32(P + 512);
    c.Kind = LE::GetI32(P + 516);
    c.bSynch = LE::GetI32(P + 520);
    return c;
}

std::array<std::uint8_t, PATCH_TRANSFER_HEADER::Size> PATCH_TRANSFER_HEADER::Pack() const
{
    std::array<std::uint8_t, Size> r{};
    PutHead(r.data(), PATCH_CODE_TRANSFER_HEADER);
    PutPath(r.data() + 4, Path);
    LE::PutI32(r.data() + 508, Site);
    LE::PutI32(r.data() + 512, Kind);
    LE::PutI32(r.data() + 516, Date);
    LE::PutI32(r.data() + 520, Time);
    LE::PutI32(r.data() + 524, Length);
    LE::PutI32(r.data() + 528, bSynch);
    PutTrailer(r.data(), Size);
    return r;
}

// The caller first makes sure that Size bytes are present and that the trailer matches, as
// ParseRecvBufLoop does before it calls this.
PATCH_TRANSFER_HEADER PATCH_TRANSFER_HEADER::Unpack(const std::uint8_t* P)
{
    PATCH_TRANSFER_HEADER h;
    h.Path = ReadCp949Field(P + 4, PATCH_PATH_SIZE);
    h.Site = LE::GetI32(P + 508);
    h.Kind = LE::GetI32(P + 512);
    h.Date = LE::GetI32(P + 516);
    h.Time = LE::GetI32(P + 520);
    h.Length = LE::GetI32(P + 524);
    h.bSynch = LE::GetI32(P + 528);
    return h;
}

std::array<std::uint8_t, PATCH_LIST_HEADER::Size> PATCH_LIST_HEADER::Pack() const
{
    std::array<std::uint8_t, Size> r{};
    PutHead(r.data(), PATCH_CODE_LIST_HEADER);
    LE::PutI32(r.data() + 4, Count);
    PutTrailer(r.data(), Size);
    return r;
}

std::array<std::uint8_t, PATCH_ERROR::Size> PATCH_ERROR::Pack() const
{
    std::array<std::uint8_t, Size> r{};
    PutHead(r.data(), PATCH_CODE_ERROR);
    // Unlike a path, an error text is converted lossily: a character that the code page lacks must
    // not stop the error from being reported.
    WriteRawField(r.data() + 4, TextSize, ToCp949Lossy(Text));
    PutTrailer(r.data(), Size);
    return r;
}

PATCH_ERROR PATCH_ERROR::Unpack(const std::uint8_t* P)
{
    PATCH_ERROR e;
    e.Text = ReadCp949Field(P + 4, TextSize);
    return e;
}

std::array<std::uint8_t, PATCH_SHORT_SIZE> PackPatchShort(std::uint16_t Code)
{
    std::array<std::uint8_t, PATCH_SHORT_SIZE> r{};
    PutHead(r.data(), Code);
    PutTrailer(r.data(), PATCH_SHORT_SIZE);
    return r;
}

TOxunFTP::TOxunFTP(TComponent* AOwner, HWND OwnerWindow)
    : TComponent(AOwner), FOwnerWindow(OwnerWindow)
{
    LoginSock = new TClientSocket(this);
    LoginSock->SetName("LoginSock");
    LoginSock->SetClientType(ctNonBlocking);
    LoginSock->OnConnect = [this](TObject* S, TCustomWinSocket* W) { LoginSockConnect(S, W); };
    LoginSock->OnRead = [this](TObject* S, TCustomWinSocket* W) { LoginSockRead(S, W); };
    LoginSock->OnDisconnect = [this](TObject* S, TCustomWinSocket* W) { LoginSockDisconnect(S, W); };
    LoginSock->OnError = [this](TObject* S, TCustomWinSocket* W, TErrorEvent E, int& Code) {
        LoginSockError(S, W, E, Code);
    };
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // The timer stays off until SendPatchCmd has sent a whole command; an idle connection must not
    // report a missing reply.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(ReplyTimeout);
    Timer1->OnTimer = [this](TObject* S) { Timer1Timer(S); };
    Init();
}

TOxunFTP::~TOxunFTP()
{
    // The owner is being told nothing more: the socket goes without events.
    LoginSock->OnConnect = nullptr;
    LoginSock->OnRead = nullptr;
    LoginSock->OnDisconnect = nullptr;
    LoginSock->OnError = nullptr;
    Timer1->OnTimer = nullptr;
    AbortFile();
}

// Resets the parser state and the request parameters only. Buffered bytes, the local folder and a
// download under way are untouched; ClearRecv deals with the buffer and the download.
void TOxunFTP::Init()
{
    FState = 0;
    FWaiting = false;
    FbSynch = 0;
    FSite = 0;
    FKind = 1;
}

// SendMessage returns only after the owner's handler has run, so pointers to local strings may be
// passed. For the same reason callers must bring FState and the buffer up to date before calling,
// as the handler may already send the next command. A missing or destroyed window yields 0.
LRESULT TOxunFTP::Notify(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (FOwnerWindow == 0 || !IsWindow(FOwnerWindow))
        return 0;
    return SendMessage(FOwnerWindow, Msg, WParam, LParam);
}

void TOxunFTP::Fail(const std::string& Text)
{
    Notify(PATCH_MSG_FAIL, reinterpret_cast<WPARAM>(Text.c_str()));
}

void TOxunFTP::Open(const std::string& Host, int Port)
{
    // The old connection is closed before FHost and FPort change, so a disconnect reported
    // meanwhile still names the old server.
    if (IsActive())
        Close();
    FHost = Host;
    FPort = Port;
    try {
        LoginSock->SetHost(Host);
        LoginSock->SetPort(Port);
        LoginSock->Open();
    } catch (const Exception&) {
        throw Exception(Host + " : " + IntToStr(Port) + " 서버 접속 실패");
    }
}

void TOxunFTP::Close() { LoginSock->Close(); }

bool TOxunFTP::IsActive() const { return LoginSock->Active(); }

void TOxunFTP::CheckActive() const
{
    if (!IsActive())
        throw Exception(kNotConnected);
}

// The true result says nothing about the server's answer, which comes later as a notification. The
// site, kind and bSynch values are those set at the time of the call.
bool TOxunFTP::ReqCmd(int Command, const std::string& Path)
{
    CheckActive();
    SendPatchCmd(PATCH_CMD{.Command = Command, .Path = Path, .Site = FSite, .Kind = FKind, .bSynch = FbSynch});
    return true;
}

bool TOxunFTP::ReqPatchList(const std::string& Path) { return ReqCmd(PATCH_CMD_LIST, Path); }

bool TOxunFTP::RmFile(const std::string& Path) { return ReqCmd(PATCH_CMD_REMOVE, Path); }

bool TOxunFTP::Get(const std::string& RemotePath, const std::string& LocalPath)
{
    CheckActive();
    if (RemotePath.find_first_of("\\:") != std::string::npos)
        throw Exception("파일 패스 오류 : " + RemotePath);
    std::string local = LocalPath;
    // Backslashes become slashes so that ExtractFilePath finds the folder in either notation. The
    // folder has to keep its closing slash, because BeginFile appends the file name directly.
    for (char& c : local)
        if (c == '\\')
            c = '/';
    FLocalFolder = ExtractFilePath(local);
    return ReqCmd(PATCH_CMD_GET, RemotePath);
}

void TOxunFTP::SendPatchCmd(const PATCH_CMD& Cmd)
{
    if (!IsActive()) {
        Fail("서버와 연결이 되어있지 않아 작업을 수행할 수 없습니다");
        return;
    }
    // Packing comes first: if the path is refused, the exception leaves the current reply and any
    // download as they were.
    auto bytes = Cmd.Pack();
    FWaiting = true;
    FState = 0;
    // Bytes of the previous reply would otherwise be read as the start of this one. This also
    // deletes an unfinished download and, with FState at 0, ends the dropping of a refused reply.
    ClearRecv();
    if (SendAll(bytes.data(), bytes.size()))
        Timer1->SetEnabled(true);
}

// Blocks the calling thread until everything is handed to the socket. Each partial send restarts
// the stall clock, so a slow but moving upload can take longer than SendStallLimit in total.
bool TOxunFTP::SendAll(const std::uint8_t* Bytes, std::size_t Count)
{
    std::int64_t lastProgress = Clock().Milliseconds();
    std::size_t done = 0;
    while (done < Count) {
        if (!IsActive())
            return false;
        // Each call offers at most 1 MiB, which keeps the count within int: a block of 2500000
        // bytes needs at least three calls, of 1048576, 1048576 and 402848 bytes.
        int n = LoginSock->Socket()->SendBuf(Bytes + done, static_cast<int>(std::min<std::size_t>(Count - done, 1 << 20)));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            lastProgress = Clock().Milliseconds();
            continue;
        }
        if (!IsActive() || Clock().Milliseconds() - lastProgress > SendStallLimit)
            return false;
        // Waits up to 50 ms for room in the socket's buffer instead of spinning; the loop then
        // checks the connection and the stall limit again.
        pollfd p{LoginSock->Socket()->SocketHandle(), POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
    return true;
}

// Reads the whole file into memory and sends header, content and footer as one block, so a file
// that cannot be read fails before a single byte has gone out. The reply timer is not started
// here.
bool TOxunFTP::Put(const std::string& LocalPath, const std::string& RemotePath)
{
    CheckActive();
    if (LocalPath.size() >= 256)
        throw Exception(LocalPath + "Out of File Path");
    std::ifstream in(ResolvePath(LocalPath), std::ios::binary);
    if (!in)
        throw Exception(LocalPath + "패치파일 송신 실패(0)");
    if (!in.seekg(0, std::ios::end))
        throw Exception(LocalPath + "패치파일 송신 실패(1)");
    // tellg gives -1 on failure, which the next test refuses. The 1024 bytes of margin there cover
    // the 544 bytes of header and footer, so the whole block also stays within 31 bits.
    std::streamoff length = in.tellg();
    // The header holds a 32-bit length.
    if (length < 0 || length > 0x7FFFFFFF - 1024 || !in.seekg(0, std::ios::beg))
        throw Exception(LocalPath + "패치파일 송신 실패(2)");

    PATCH_TRANSFER_HEADER h;
    h.Path = RemotePath;
    h.Site = FSite;
    h.Kind = FKind;
    Word y, mo, d, hh, mi, ss, ms;
    // One clock reading serves both fields; two readings around midnight could pair the old date
    // with the new time.
    TDateTime now = Now();
    DecodeDate(now, y, mo, d);
    DecodeTime(now, hh, mi, ss, ms);
    h.Date = y * 10000 + mo * 100 + d;
    // The digits are packed as decimals and a leading zero disappears: 09:05:07 becomes 90507.
    h.Time = hh * 10000 + mi * 100 + ss;
    h.Length = static_cast<std::int32_t>(length);
    h.bSynch = FbSynch;

    std::vector<std::uint8_t> block(PATCH_TRANSFER_HEADER::Size + static_cast<std::size_t>(length) +
                                    PATCH_SHORT_SIZE);
    auto head = h.Pack();
    std::memcpy(block.data(), head.data(), head.size());
    // A file that has shrunk since it was measured gives a short read, which fails here rather
    // than sending zeros as content.
    if (!in.read(reinterpret_cast<char*>(block.data() + head.size()), length))
        throw Exception(LocalPath + "패치파일 송신 실패(2)");
    in.close();
    auto foot = PackPatchShort(PATCH_CODE_TRANSFER_FOOTER);
    std::memcpy(block.data() + head.size() + length, foot.data(), foot.size());
    if (!SendAll(block.data(), block.size()))
        throw Exception(LocalPath + "패치파일 송신 실패(3)");
    return true;
}

// For example "bin/sub/a.dll" gives "a.dll". A path that ends in a separator gives an empty name,
// which BeginFile refuses.
std::string TOxunFTP::ExtractSrvFileName(const std::string& Path)
{
    std::string p = Path;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    std::size_t cut = p.find_last_of("\\:");
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

// Taken bytes are skipped by moving FRecvStart; the vector is compacted only when the skipped part
// is large and more than half of it. With 100000 bytes and a start of 70000, the remaining 30000
// move to the front. Pointers from RecvData must not be used after this call.
void TOxunFTP::Consume(std::size_t Count)
{
    FRecvStart += Count;
    if (FRecvStart >= FRecv.size()) {
        FRecv.clear();
        FRecvStart = 0;
    }
    else if (FRecvStart > 65536 && FRecvStart > FRecv.size() / 2) {
        FRecv.erase(FRecv.begin(), FRecv.begin() + static_cast<std::ptrdiff_t>(FRecvStart));
        FRecvStart = 0;
    }
}

// FState is left to the caller, and both callers set it to 0 beforehand; in another state the next
// reply would be misread.
void TOxunFTP::ClearRecv()
{
    FRecv.clear();
    FRecvStart = 0;
    FListLeft = 0;
    AbortFile();
}

void TOxunFTP::BeginFile()
{
    AbortFile();
    // The server's name becomes one file name inside the local folder, never a way out.
    std::string name = ExtractSrvFileName(FLastHeader.Path);
    if (name.empty() || name == "." || name == "..")
        throw Exception("파일 패스 오류 : " + FLastHeader.Path);
    std::string localPath = FLocalFolder + name;
    if (!FLocalFolder.empty() && !DirectoryExists(ResolvePath(FLocalFolder)) && !ForceDirectories(FLocalFolder))
        throw Exception(localPath + "패치 파일 수신 실패");
    std::filesystem::path target = ResolvePath(localPath);
    // A fresh name that nothing can have planted: created here, never followed.
    std::random_device random;
    // Only a name that already exists is worth another try; a different error, such as a missing
    // permission, ends the loop at once. The temporary file lies in the target's own folder so
    // that the final rename stays within one file system.
    for (int attempt = 0; attempt < 16 && FFileFd < 0; ++attempt) {
        std::filesystem::path temp = target.parent_path() / (".patch-" + Format("%08x", unsigned(random())) + ".part");
        FFileFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (FFileFd >= 0)
            FFileTemp = temp.string();
        else if (errno != EEXIST)
            break;
    }
    if (FFileFd < 0)
        throw Exception(localPath + "패치 파일 수신 실패");
    FFilePath = target.string();
    FFileWritten = 0;
}

// Can be called at any time: a descriptor of -1 and an empty temporary name mean that there is
// nothing to close or delete.
void TOxunFTP::AbortFile()
{
    if (FFileFd >= 0)
        ::close(FFileFd);
    FFileFd = -1;
    if (!FFileTemp.empty())
        ::unlink(FFileTemp.c_str());
    FFileTemp.clear();
    FFilePath.clear();
    FFileWritten = 0;
}

// Text must not be FFilePath or FFileTemp itself, as AbortFile empties both before the text is
// used. State 3 makes the parser discard the remaining bytes of the file instead of reading them
// as records.
void TOxunFTP::FailFile(const std::string& Text)
{
    AbortFile();
    FState = 3;
    throw Exception(Text);
}

void TOxunFTP::Receive(const std::uint8_t* Bytes, std::size_t Count)
{
    if (Bytes && Count > 0)
        FRecv.insert(FRecv.end(), Bytes, Bytes + Count);
    ParseRecvBuf();
    // An unknown record blocks everything behind it, so 70000 held bytes are cut to 65536. The
    // largest known record has 536 bytes, so one that is merely incomplete is never cut.
    if (FState == 0 && Buffered() > PATCH_MAX_HELD)
        FRecv.resize(FRecvStart + PATCH_MAX_HELD);
}

void TOxunFTP::LoginSockConnect(TObject*, TCustomWinSocket*)
{
    FState = 0;
    ClearRecv();
    Notify(PATCH_MSG_CONNECT, static_cast<WPARAM>(FPort), reinterpret_cast<LPARAM>(FHost.c_str()));
}

void TOxunFTP::LoginSockDisconnect(TObject*, TCustomWinSocket*)
{
    // A transfer cut short leaves nothing behind.
    AbortFile();
    Notify(PATCH_MSG_DISCONNECT, static_cast<WPARAM>(FPort), reinterpret_cast<LPARAM>(FHost.c_str()));
}

void TOxunFTP::LoginSockError(TObject*, TCustomWinSocket*, TErrorEvent ErrorEvent, int& ErrorCode)
{
    ErrorCode = 0;
    Fail(ErrorText(ErrorEvent));
}

void TOxunFTP::Timer1Timer(TObject*)
{
    // The timer is stopped before the owner hears of it: its handler may send a new command, and
    // stopping afterwards would switch off that command's timer. The parser state is kept, so a
    // late reply is still taken.
    Timer1->SetEnabled(false);
    Fail("서버로 부터 응답이 없습니다.");
}

void TOxunFTP::LoginSockRead(TObject*, TCustomWinSocket* Socket)
{
    // The first bytes of a reply are enough to end the wait, even if the record is still
    // incomplete.
    Timer1->SetEnabled(false);
    std::uint8_t chunk[4096];
    int n = Socket->ReceiveBuf(chunk, sizeof chunk);
    Receive(chunk, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// One read may hold several records or just part of one. The loop goes on while steps consume
// bytes and stops when a step needs more than has arrived.
void TOxunFTP::ParseRecvBuf()
{
    auto alive = LifeToken();
    while (Buffered() > 0) {
        bool consumed = ParseRecvBufLoop();
        // The owner may have freed this module from its handler.
        if (alive.expired() || !consumed)
            break;
    }
}

bool TOxunFTP::ParseRecvBufLoop()
{
    if (FState == 3) {
        Consume(Buffered());
        return true;
    }
    if (FState == 2)
        return OnRecvListData();
    if (FState == 1)
        return OnRecvFileData();
    std::size_t have = Buffered();
    if (have < 4)
        return false;
    const std::uint8_t* p = RecvData();
    switch (LE::Get16(p)) {
    case PATCH_CODE_LIST_HEADER: {
        if (have < PATCH_LIST_HEADER::Size)
            return false;
        // Count is checked before the conversion to size_t, where a negative value would turn into
        // a huge one. A count of 0 is valid and leaves only the footer to wait for.
        std::int32_t count = LE::GetI32(p + 4);
        if (!PatchTrailerOk(p, PATCH_LIST_HEADER::Size) || count < 0 || count > PATCH_MAX_LIST_COUNT)
            throw Exception("패치리스트 해더 파싱실패");
        FListHeader[0] = LE::Get32(p);
        FListHeader[1] = LE::Get32(p + 4);
        FListHeader[2] = LE::Get32(p + 8);
        FListLeft = static_cast<std::size_t>(count);
        FState = 2;
        Consume(PATCH_LIST_HEADER::Size);
        return true;
    }
    case PATCH_CODE_TRANSFER_HEADER: {
        if (have < PATCH_TRANSFER_HEADER::Size)
            return false;
        std::int32_t length = LE::GetI32(p + 524);
        if (!PatchTrailerOk(p, PATCH_TRANSFER_HEADER::Size) || length < 0 || length > PATCH_MAX_FILE_LENGTH)
            throw Exception("패치파일 해더 파싱실패");
        // The header is copied out before Consume, since p points into the receive buffer.
        FLastHeader = PATCH_TRANSFER_HEADER::Unpack(p);
        Consume(PATCH_TRANSFER_HEADER::Size);
        FState = 3; // the file's bytes are dropped when its name is refused
        BeginFile();
        FState = 1;
        return true;
    }
    case PATCH_CODE_ERROR: {
        if (have < PATCH_ERROR::Size)
            return false;
        if (!PatchTrailerOk(p, PATCH_ERROR::Size))
            throw Exception("패치리스트 해더 파싱실패");
        // The record stays until the next command or connection empties the buffer.
        std::string text = PATCH_ERROR::Unpack(p).Text;
        Notify(PATCH_MSG_ERROR, reinterpret_cast<WPARAM>(text.c_str()));
        throw Exception(text);
    }
    case PATCH_CODE_OK: {
        if (have < PATCH_SHORT_SIZE)
            return false;
        if (!PatchTrailerOk(p, PATCH_SHORT_SIZE))
            throw Exception("패치리스트 해더 파싱실패");
        FState = 0;
        // The record is removed before the notification; a command sent by the handler then starts
        // with an empty buffer and nothing is consumed twice.
        Consume(PATCH_SHORT_SIZE);
        Notify(PATCH_MSG_OK);
        return true;
    }
    default:
        // Unknown: kept until the next command or connection.
        return false;
    }
}

bool TOxunFTP::OnRecvListData()
{
    // Entries are checked as they come and not kept: nothing is held for what a count
    // announces.
    bool consumed = false;
    // With two entries announced and 1000 bytes buffered, the first 528 are taken and 472 wait.
    // The call returns true, and the next one consumes nothing and returns false until more
    // arrives.
    while (FListLeft > 0 && Buffered() >= PATCH_CMD::Size) {
        std::int32_t first = LE::GetI32(RecvData());
        if (first != 0 && first != 1) {
            FState = 3;
            throw Exception("패치 파일 정보 파싱 실패");
        }
        Consume(PATCH_CMD::Size);
        --FListLeft;
        consumed = true;
    }
    if (FListLeft > 0 || Buffered() < PATCH_SHORT_SIZE)
        return consumed;
    FWaiting = false;
    Consume(PATCH_SHORT_SIZE);
    FState = 0;
    Notify(PATCH_MSG_RCV_LIST);
    return true;
}

bool TOxunFTP::OnRecvFileData()
{
    const std::size_t length = static_cast<std::size_t>(FLastHeader.Length);
    // The bytes go to the disk as they come: the buffer never holds more than one read.
    if (FFileWritten < length) {
        // Never more than the file still lacks, so the footer stays in the buffer. With a length
        // of 1000, 900 written and 104 buffered, 100 bytes are written and 4 remain; progress is
        // then reported as 1004 of 1008.
        std::size_t n = std::min(Buffered(), length - FFileWritten);
        for (std::size_t done = 0; done < n;) {
            // write may take fewer bytes than offered or be interrupted by a signal, hence the
            // inner loop.
            ssize_t w = ::write(FFileFd, RecvData() + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                FailFile(FFilePath + "패치 파일 수신 실패");
            done += static_cast<std::size_t>(w);
        }
        FFileWritten += n;
        Consume(n);
    }
    if (FFileWritten < length || Buffered() < PATCH_SHORT_SIZE) {
        Notify(PATCH_MSG_RCVING_FILE, FFileWritten + Buffered(), static_cast<LPARAM>(length + PATCH_SHORT_SIZE));
        return false;
    }
    FWaiting = false;
    std::string localPath = FLocalFolder + ExtractSrvFileName(FLastHeader.Path);
    int fd = FFileFd;
    // The descriptor is given up before close, because FailFile calls AbortFile, which would
    // otherwise close the same number a second time. A failing close counts as a failed transfer,
    // as it can report a delayed write error.
    FFileFd = -1;
    // The new file takes the place of the name; a link there is replaced, not followed.
    if (::close(fd) != 0 || std::rename(FFileTemp.c_str(), FFilePath.c_str()) != 0)
        FailFile(localPath + "패치 파일 수신 실패");
    // With the names cleared, a later AbortFile has nothing to delete.
    FFileTemp.clear();
    FFilePath.clear();
    Consume(PATCH_SHORT_SIZE);
    FState = 0;
    Notify(PATCH_MSG_RCV_FILE, reinterpret_cast<WPARAM>(localPath.c_str()));
    return true;
}
