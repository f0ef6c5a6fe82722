#pragma once
// TZQQueryCom: the link to the query server. It connects on demand (trying the two server
// hosts in turn), sends the query components' requests, counts the queries still
// unanswered, buffers what arrives and hands every complete reply to OnPacket through its
// own window. Once no query is outstanding the connection closes 60 s after the last
// reply, unless KeepConnection is set or the settings file turns the idle close off. A
// diary of its work goes to the LogManager; the diary calls the connection 차트소켓.
#include "core/Zqclasses.h"
#include "core/Zqcom/LinkEvents.h"
#include "platform/Sockets.h"

#include <memory>
#include <string>
#include <vector>

class TCriticalSection;
class TTimer;
class TZQLogManager;

class TZQQueryCom : public TZQComponent {
public:
    explicit TZQQueryCom(TComponent* AOwner = nullptr);
    ~TZQQueryCom() override;
    std::string ClassName() const override { return "TZQQueryCom"; }

    static constexpr int ReadChunk = 30000;      // bytes taken from the socket per read at most
    static constexpr int CloseDelay = 60000;     // ms of idle time before the close
    static constexpr int ConnectTries = 7;
    static constexpr int ConnectRounds = 500;    // 1 ms waits per try
    // A reply claiming more is garbage: it is dropped instead of waited for.
    static constexpr int MaxReplySize = 16 * 1024 * 1024;
    // A reply begun and not finished within this many ms ends the connection, as if the
    // server had closed it: its bytes are dropped and the outstanding queries with them.
    static constexpr int ReplyTimeLimit = 30000;
    static constexpr int SourceQuery = 2;        // TSockQueueData::Source of a reply
    // Capture records: (channel, kind).
    static constexpr uint16_t CaptureQuery = 3, CaptureRaw = 9;
    static constexpr uint16_t KindSend = 0, KindReply = 1, KindBad = 2, KindChunk = 2,
                              KindReplyDone = 4;

    // Sends one request; the bytes written, or 0 when no connection could be made. The
    // query counts as outstanding either way.
    int SendData(const uint8_t* Bytes, int Count);
    // Delayed: restarts the idle close when connected. Otherwise closes now, dropping
    // the bytes received and not handed out.
    void Disconnect(bool Delayed);
    bool Connected();
    // Puts a new socket in place of the current one, which is kept as the backup socket
    // until the next replacement.
    void RecreateSocket(TClientSocket* Socket);

    TZQLogManager* LogManager() const { return FLogManager; }
    void SetLogManager(TZQLogManager* Value);
    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {} // fixed
    int Site() const { return FSite; }
    void SetSite(int Value) { FSite = Value; }
    // Index 0 or 1; any other index reads "" and is not written.
    std::string Host(int Index) const;
    void SetHost(int Index, const std::string& Value);
    int Port() const { return FPort; }
    void SetPort(int Value);
    std::string SockHost() const;
    int SockPort() const;
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool Value) { FKeepConnection = Value; }
    // Queries sent and not yet answered.
    int QueryCount() const { return FQueryCount; }
    int HostIndex() const { return FHostIndex; }
    TClientSocket* Socket() const { return FSocket.get(); }
    bool Busy() const { return FBusy; }
    // Bytes received and not yet handed out, and the memory the buffer holds for them.
    int Buffered() const;
    size_t BufferCapacity() const { return FRecv.capacity(); }

    // What the read events hand over: bytes of the connection, buffered and, once a
    // reply is whole, handed to OnPacket through the link's window. Also the entry of a
    // recorded stream.
    void Receive(const uint8_t* Bytes, int Count);

    // The settings file's QueryDisconnect is read at the first reply of the process and
    // kept; this makes the next reply read it again.
    static void ForgetSettings();

    TSocketErrorEvent OnError;
    TNotifyEvent OnBeforeConnect; // stored, never raised
    TNotifyEvent OnAfterConnect;
    TNotifyEvent OnBeforeDisconnect;
    TNotifyEvent OnAfterDisconnect;
    TPacketEvent OnPacket;
    TCaptureEvent OnCapture;

    void WndProc(TMessage& Message) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TLock;

    void CreateSocket();
    void IncQuery();
    void DecQuery();
    void SetQueryCount(int Value);
    void HandOutReplies();
    void CloseTimerFired();
    void ReplyTimerFired();
    // After the buffer changed: announces a whole reply (or garbage) and keeps the time
    // limit of an unfinished one.
    void Received();
    void ClearRecv();
    void ConsumeRecv(size_t Count);
    void WatchReply(bool Restart);

    void SocketConnect(TObject* Sender, TCustomWinSocket* Socket);
    void SocketDisconnect(TObject* Sender, TCustomWinSocket* Socket);
    void SocketRead(TObject* Sender, TCustomWinSocket* Socket);
    void SocketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent,
                     int& ErrorCode);

    void Log(const std::string& Text);
    void LogBegin(const std::string& Text);
    void LogEnd(const std::string& Text);
    void Capture(uint16_t Channel, uint16_t Kind, const uint8_t* Bytes, int Length);
    std::string SocketDescription() const;

    TZQLogManager* FLogManager = nullptr;
    std::shared_ptr<TCriticalSection> FLock; // shared with its holders: a handler may free the link
    std::unique_ptr<TClientSocket> FSocket;
    std::unique_ptr<TClientSocket> FBackupSocket;
    // One buffer of the bytes received; those before FRecvStart were handed out. Every
    // clear counts, so a read can tell that a handler emptied it meanwhile.
    std::vector<uint8_t> FRecv;
    size_t FRecvStart = 0;
    unsigned FRecvClears = 0;
    std::unique_ptr<TTimer> FCloseTimer;
    std::unique_ptr<TTimer> FReplyTimer;
    int FHostIndex = 0;
    int FSite = 0;
    int FQueryCount = 0;
    bool FBusy = false;
    bool FKeepConnection = false;
    std::string FVersion = "1.0.0.1.";
    std::string FHosts[2];
    int FPort = 0;
};

// "ptype:B4(12030) dtype:16": the request's kind and header length, for the diary;
// "(null socket)" without bytes.
std::string QueryRequestDescription(const uint8_t* Bytes, int Count);
