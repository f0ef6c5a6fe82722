#pragma once
// TZQLoginCom: logs the user in at the login server. Each attempt opens one blocking
// connection, sends the login request (TR 10001), reads the 1308-byte reply into the login
// record and, when the account is in use elsewhere, asks OnLoginQuery whether to force the
// login and sends the force/cancel request (TR 10003). The connection is closed on return.
#include "core/Zqclasses.h"
#include "core/Zqcommon/ClientInfo.h"

#include <functional>
#include <memory>
#include <string>

class TClientSocket;
class TCustomWinSocket;

// What Login returns besides a server Result passed on as it is.
enum : int {
    LOGIN_OK = 0,            // logged in (also after a forced login)
    LOGIN_ELSEWHERE = 1,     // in use elsewhere and not forced
    LOGIN_NO_CONNECTION = -1,
    LOGIN_TIMEOUT = -2,      // nothing arrived within the reply time
    LOGIN_SHORT_REPLY = -3,  // the reply ended, or time ran out, before all 1308 bytes came
    LOGIN_REFUSED = -4,
    LOGIN_OTHER_SITE = -5,   // the reply's user key names another site
    LOGIN_BAD_INPUT = -6,    // id or password does not fit its field in code page 949, or
                             // holds a character that code page 949 lacks; nothing was sent
    LOGIN_BAD_REPLY = -7,    // 1308 bytes came but they are no login reply frame
};

// (Sender, the server's message, set true to force the login)
using TLoginQueryEvent =
    std::function<void(TObject* Sender, const std::string& AMessage, bool& AForceLogin)>;

class TZQLoginCom : public TZQComponent {
public:
    explicit TZQLoginCom(TComponent* AOwner = nullptr);
    ~TZQLoginCom() override;
    std::string ClassName() const override { return "TZQLoginCom"; }

    static constexpr int RequestSize = 88;
    static constexpr int ReplySize = 1308;
    static constexpr int ForceSize = 72;
    static constexpr int ReplyTimeout = 5000;  // ms
    static constexpr int ForceSettleTime = 1000; // ms the server is given to end the other session
    static constexpr int MaxUserIdBytes = 27;   // with the four site digits and the terminator
    static constexpr int MaxPasswordBytes = 31;

    int Login(const std::string& AUserId, const std::string& APassword, bool AServerFlag,
              int ASiteKind);

    // The request bytes; LOGIN_BAD_INPUT (and the buffer untouched) when a text does not fit.
    static int BuildLoginRequest(int ASite, const std::string& AUserId,
                                 const std::string& APassword, bool AServerFlag, int ASiteKind,
                                 uint8_t (&Out)[RequestSize]);
    static void BuildForceRequest(const ZQCommon::CLIENT_INFO_CLIENT& Info, bool AForce,
                                  uint8_t (&Out)[ForceSize]);

    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {} // fixed
    std::string Host() const;
    void SetHost(const std::string& Value);
    int Port() const;
    void SetPort(int Value);
    int Site() const { return FSite; }
    void SetSite(int Value) { FSite = Value; }
    int LastError() const { return FLastError; }

    // The checks and the record of one whole reply, as Login reads it from the socket:
    // LOGIN_BAD_REPLY, LOGIN_OTHER_SITE, LOGIN_REFUSED or the server's result.
    int TakeReply(const uint8_t (&reply)[ReplySize]);

    TLoginQueryEvent OnLoginQuery;
    // The record of the last stored reply; owned.
    ZQCommon::CLIENT_INFO_CLIENT* ClientInfo;

private:
    bool Connect();
    bool SendAll(const uint8_t* Bytes, int Count);
    int ReadReply();
    // Bytes that arrived within a moment, 0 for none yet, -1 when the peer closed.
    int ReceiveSome(uint8_t* Buffer, int Count);
    int ForceOrCancel();
    void Disconnect();
    void SocketError(int& ErrorCode);

    TClientSocket* FLoginSock;
    std::string FVersion = "1.0.0.1.";
    int FLastError = 0;
    int FSite = 0;
    bool FBusy = false;
};
