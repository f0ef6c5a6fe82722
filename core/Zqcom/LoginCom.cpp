#include "core/Zqcom/LoginCom.h"

#include "core/Zqcommon/Packet.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/Sockets.h"

#include <cstdio>
#include <cstring>

using namespace ZQCommon;

namespace {

constexpr uint16_t kLoginTR = 10001;
constexpr uint16_t kForceTR = 10003;

// Offsets inside the login request.
constexpr size_t kKeyAt = 16, kKeySize = 32;
constexpr size_t kPasswordAt = 48, kPasswordSize = 32;
constexpr size_t kSiteAt = 80, kSiteKindAt = 82, kServerFlagAt = 84;

// Offsets inside the force/cancel request.
constexpr size_t kForceKeyAt = 16, kForceHostAt = 48, kForceHostSize = 16, kForcePortAt = 64;

// The site digits at the start of a user key: each character minus '0', as the server
// writes them.
int SiteOfUserKey(const CLIENT_INFO_CLIENT& info)
{
    const uint8_t* k = info.Bytes + CLIENT_INFO_CLIENT::UserKeyAt;
    return (k[0] - '0') * 1000 + (k[1] - '0') * 100 + (k[2] - '0') * 10 + (k[3] - '0');
}

// The code page 949 form of a text for a field, or false when it cannot go.
bool FieldText(const std::string& utf8, size_t maxBytes, std::string& out)
{
    if (utf8.find('\0') != std::string::npos || !TryToCp949(utf8, out))
        return false;
    return out.size() <= maxBytes;
}

} // namespace

TZQLoginCom::TZQLoginCom(TComponent* AOwner)
    : TZQComponent(AOwner), ClientInfo(new CLIENT_INFO_CLIENT())
{
    FLoginSock = new TClientSocket(this);
    FLoginSock->SetName("TZQLoginCom_FLoginSock");
    FLoginSock->SetClientType(ctBlocking);
    FLoginSock->OnError = [this](TObject*, TCustomWinSocket*, TErrorEvent, int& ErrorCode) {
        SocketError(ErrorCode);
    };
}

TZQLoginCom::~TZQLoginCom()
{
    FLoginSock->OnError = nullptr;
    FLoginSock->Close();
    delete ClientInfo;
}

std::string TZQLoginCom::Host() const { return FLoginSock->Host(); }

void TZQLoginCom::SetHost(const std::string& Value)
{
    if (Value != FLoginSock->Host())
        FLoginSock->SetHost(Value);
}

int TZQLoginCom::Port() const { return FLoginSock->Port(); }

void TZQLoginCom::SetPort(int Value)
{
    if (Value != FLoginSock->Port())
        FLoginSock->SetPort(Value);
}

int TZQLoginCom::BuildLoginRequest(int ASite, const std::string& AUserId,
                                   const std::string& APassword, bool AServerFlag,
                                   int ASiteKind, uint8_t (&Out)[RequestSize])
{
    char digits[16];
    int digitCount = std::snprintf(digits, sizeof digits, "%04d", ASite);
    std::string id, password;
    // Refused rather than cut: a cut id or password would log in as someone else or fail
    // for no reason the user can see.
    if (!FieldText(AUserId, kKeySize - 1 - static_cast<size_t>(digitCount), id) ||
        !FieldText(APassword, kPasswordSize - 1, password))
        return LOGIN_BAD_INPUT;

    std::memset(Out, 0, sizeof Out);
    PutTRFrame(Out, RequestSize, kLoginTR);
    std::memcpy(Out + kKeyAt, digits, static_cast<size_t>(digitCount));
    std::memcpy(Out + kKeyAt + digitCount, id.data(), id.size());
    std::memcpy(Out + kPasswordAt, password.data(), password.size());
    LE::Put16(Out + kSiteAt, static_cast<uint16_t>(ASite));
    LE::Put16(Out + kSiteKindAt, static_cast<uint16_t>(ASiteKind));
    Out[kServerFlagAt] = AServerFlag ? '1' : 0;
    return LOGIN_OK;
}

void TZQLoginCom::BuildForceRequest(const CLIENT_INFO_CLIENT& Info, bool AForce,
                                    uint8_t (&Out)[ForceSize])
{
    std::memset(Out, 0, sizeof Out);
    PutTRFrame(Out, ForceSize, kForceTR, 0, AForce ? 1 : 2);
    std::memcpy(Out + kForceKeyAt, Info.Bytes + CLIENT_INFO_CLIENT::UserKeyAt,
                CLIENT_INFO_CLIENT::UserKeySize);
    std::memcpy(Out + kForceHostAt, Info.Bytes + CLIENT_INFO_CLIENT::RealHostAt, kForceHostSize);
    LE::PutI32(Out + kForcePortAt, Info.RealPort());
}

void TZQLoginCom::SocketError(int& ErrorCode)
{
    FLastError = ErrorCode;
    ErrorCode = 0; // the socket raises nothing; the step in progress fails softly
    FLoginSock->Close();
}

int TZQLoginCom::Login(const std::string& AUserId, const std::string& APassword,
                       bool AServerFlag, int ASiteKind)
{
    // Login pumps messages while it waits; an event handler must not start another one.
    if (FBusy)
        return LOGIN_NO_CONNECTION;
    uint8_t request[RequestSize];
    int built = BuildLoginRequest(FSite, AUserId, APassword, AServerFlag, ASiteKind, request);
    if (built != LOGIN_OK)
        return built;

    // The socket is closed and the instance free again however the attempt ends; an
    // exception of the caller's own handler goes on to the caller.
    // The request holds the password: it is wiped as well.
    struct Attempt {
        TZQLoginCom& self;
        uint8_t* request;
        Attempt(TZQLoginCom& s, uint8_t* r) : self(s), request(r) { self.FBusy = true; }
        ~Attempt()
        {
            explicit_bzero(request, RequestSize);
            self.Disconnect();
            self.FBusy = false;
        }
    } attempt(*this, request);

    // An error of an earlier attempt says nothing about this one.
    FLastError = 0;
    try {
        if (!Connect() || FLastError != 0 || !SendAll(request, RequestSize))
            return LOGIN_NO_CONNECTION;
        int result = ReadReply();
        return result == LOGIN_ELSEWHERE ? ForceOrCancel() : result;
    } catch (const ESocketError&) {
        return LOGIN_NO_CONNECTION;
    }
}

bool TZQLoginCom::Connect()
{
    if (Application && Application->Terminated())
        return false;
    // A blocking connect: it is done, or it failed through the error event, when Open
    // returns (within the socket's connect time limit).
    FLoginSock->Open();
    return FLoginSock->Active();
}

bool TZQLoginCom::SendAll(const uint8_t* Bytes, int Count)
{
    // The socket takes a request whole or not at all.
    return FLoginSock->Active() && FLoginSock->Socket()->SendBuf(Bytes, Count) == Count && FLastError == 0;
}

void TZQLoginCom::Disconnect() { FLoginSock->Close(); }

int TZQLoginCom::ReceiveSome(uint8_t* Buffer, int Count)
{
    TWinSocketStream stream(FLoginSock->Socket(), 0);
    if (!stream.WaitForData(1))
        return 0;
    int n = FLoginSock->Socket()->ReceiveBuf(Buffer, Count);
    return n > 0 ? n : -1; // readable without bytes: the peer closed
}

// Collects the reply, also when it comes in pieces, within the reply time. Only whole
// replies that are framed as a packet reach the record.
int TZQLoginCom::ReadReply()
{
    uint8_t reply[ReplySize] = {};
    int got = 0;
    DWORD start = GetTickCount();
    while (got < ReplySize) {
        if (FLastError != 0 || !FLoginSock->Active())
            return LOGIN_SHORT_REPLY; // the connection broke before the whole reply came
        DWORD elapsed = GetTickCount() - start;
        if (elapsed > static_cast<DWORD>(ReplyTimeout))
            return got == 0 ? LOGIN_TIMEOUT : LOGIN_SHORT_REPLY;
        int n = ReceiveSome(reply + got, ReplySize - got);
        if (n < 0)
            return LOGIN_SHORT_REPLY; // the server closed before the whole reply came
        if (n == 0)
            Application->ProcessMessages(); // timers and other events go on meanwhile
        got += n;
    }
    return TakeReply(reply);
}

int TZQLoginCom::TakeReply(const uint8_t (&reply)[ReplySize])
{
    TR_HEADER header = TR_HEADER::Read(reply);
    if (!CheckTRHeader(header) || header.TotalLength != ReplySize || !HasTRTrailer(reply, ReplySize))
        return LOGIN_BAD_REPLY;

    ClientInfo->StoreInfo(reply + TR_HEADER_SIZE);
    ClientInfo->SetLoginTime(Now());
    if (SiteOfUserKey(*ClientInfo) != FSite)
        return LOGIN_OTHER_SITE;
    int result = ClientInfo->Result();
    return result == 2 ? LOGIN_REFUSED : result;
}

int TZQLoginCom::ForceOrCancel()
{
    bool force = false;
    if (OnLoginQuery) {
        OnLoginQuery(this, ClientInfo->Message(), force);
        ClientInfo->ClearMessage();
    }
    uint8_t request[ForceSize];
    BuildForceRequest(*ClientInfo, force, request);
    bool sent = SendAll(request, ForceSize);
    if (!force)
        return LOGIN_ELSEWHERE;
    if (!sent)
        return LOGIN_NO_CONNECTION; // the takeover never reached the server
    // The protocol has no answer to a takeover: the server is given its time to end the
    // other session before the caller goes on to the real-time daemon.
    Sleep(ForceSettleTime, true);
    return LOGIN_OK;
}
