#pragma once
// The client socket component on POSIX sockets.
//
// Non-blocking (ctNonBlocking): Open starts the connect and returns; connect, read,
// write and hang-up arrive as events on the application's loop. Blocking
// (ctBlocking): Open connects before it returns (within ConnectTimeout) and no read
// or write events are raised; read with ReceiveBuf/ReceiveLength or with a
// TWinSocketStream, which waits with a time limit. The descriptor
// (Socket()->SocketHandle()) can be read by a thread with blocking calls.
//
// Active is true from the connect event until the disconnect event starts. Close
// raises OnDisconnect at once when the socket was connected; a connect still under
// way is dropped without events, and so is a second Open while one is under way
// (the new one replaces it).
//
// Errors raise the OnError event with the kind of step that failed and the system's
// error code (errno). When the handler leaves ErrorCode non-zero, ESocketError is
// raised afterwards; setting it to 0 suppresses that. A connect that failed leaves
// the socket inactive (a blocking Open then returns, or raises); a connection that
// broke is closed after the error event (raising OnDisconnect) unless the handler
// closed it already. The destructor closes without raising events.
//
// Bytes go out and come in as they are; texts are converted by the caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Classes.h"

ZQ_EXCEPTION_CLASS(ESocketError, Exception);

enum TClientType { ctNonBlocking, ctBlocking };
enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };
enum TSocketEvent { seLookup, seConnecting, seConnect, seDisconnect, seListen, seAccept, seWrite, seRead };

class TCustomWinSocket;
using TSocketNotifyEvent = std::function<void(TObject* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent =
    std::function<void(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode)>;

class TClientSocket;

// The connection of a socket component (TClientSocket::Socket()).
class TCustomWinSocket : public TObject {
public:
    ~TCustomWinSocket() override;
    std::string ClassName() const override { return "TCustomWinSocket"; }

    // Count when the bytes are taken, 0 when not connected, -1 when nothing was taken.
    // A blocking socket sends everything before it returns. A non-blocking one keeps
    // what the system cannot take now in its send queue, in order, and sends it when
    // there is room (OnWrite follows once the queue is empty): a buffer goes whole or
    // not at all, so a packet is never cut short on the stream. Beyond
    // SendQueueLimit bytes waiting, the buffer is refused whole: the error event
    // (eeSend, ENOBUFS) is raised and the connection stays. A failure, here or while
    // the queue goes out, raises the error event (eeSend) and closes the connection;
    // a close drops the queue.
    int SendBuf(const void* Buf, int Count);
    int SendText(const std::string& Text);
    // Bytes read, 0 when not connected, -1 when a non-blocking socket has nothing
    // waiting. A failure raises the error event (eeReceive) and closes the connection.
    int ReceiveBuf(void* Buf, int Count);
    std::string ReceiveText();
    // Bytes waiting to be read.
    int ReceiveLength();
    // Bytes in the send queue, not yet taken by the system.
    std::size_t SendQueued();
    static constexpr std::size_t SendQueueLimit = 8u << 20;

    bool Connected() const { return FConnected; }
    std::string RemoteAddress() const { return FRemoteAddress; }
    std::string RemoteHost() const { return FRemoteHost; }
    int RemotePort() const { return FRemotePort; }
    std::string LocalAddress() const;
    int LocalPort() const;
    // The descriptor, -1 while closed.
    int SocketHandle() const { return FFd; }
    // Serialises use of the connection between threads.
    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }

private:
    friend class TClientSocket;
    explicit TCustomWinSocket(TClientSocket* Owner);

    // Takes what the system has room for from the send queue; false while bytes are
    // left (or the connection failed and closed).
    bool Flush();
    void DropQueue();

    TClientSocket* FOwner;
    int FFd = -1;
    // The send queue: its bytes from FOutPos on are still to go. Guarded by FLock.
    std::vector<char> FOut;
    std::size_t FOutPos = 0;
    bool FConnected = false;
    std::string FRemoteAddress;
    std::string FRemoteHost;
    int FRemotePort = 0;
    std::recursive_mutex FLock;
};

class TClientSocket : public TComponent {
public:
    explicit TClientSocket(TComponent* AOwner = nullptr);
    ~TClientSocket() override;
    std::string ClassName() const override { return "TClientSocket"; }

    // Host (a name, resolved with getaddrinfo) wins over Address (a numeric address).
    // Changing Host, Address, Port or ClientType while the socket is active raises
    // ESocketError; a new value takes effect at the next Open.
    const std::string& Host() const { return FHost; }
    void SetHost(const std::string& Value);
    const std::string& Address() const { return FAddress; }
    void SetAddress(const std::string& Value);
    int Port() const { return FPort; }
    void SetPort(int Value);
    TClientType ClientType() const { return FClientType; }
    void SetClientType(TClientType Value);
    // Limit of a blocking connect, in platform clock ms.
    int ConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int Value) { FConnectTimeout = Value; }

    bool Active() const { return FActive; }
    // A non-blocking connect is under way.
    bool Connecting() const { return FSocket->FFd >= 0 && !FActive; }
    void SetActive(bool Value);
    void Open();
    void Close();
    TCustomWinSocket* Socket() const { return FSocket.get(); }

    TSocketNotifyEvent OnLookup;
    TSocketNotifyEvent OnConnecting;
    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnDisconnect;
    TSocketNotifyEvent OnRead;
    TSocketNotifyEvent OnWrite;
    TSocketErrorEvent OnError;

private:
    friend class TCustomWinSocket;
    struct Watch;
    void Event(TSocketEvent SocketEvent);
    // Raises the error event, then closes (CloseAfter) and raises ESocketError
    // unless the handler set the code to 0.
    void Error(TErrorEvent ErrorEvent, int ErrorCode, const char* Api, bool CloseAfter);
    void Disconnect();
    void Release();
    void ConnectDone();
    void OnReadable();
    void OnWritable();
    void WantWrite(bool Value);
    void WantRead(bool Value);

    std::string FHost;
    std::string FAddress;
    int FPort = 0;
    TClientType FClientType = ctNonBlocking;
    int FConnectTimeout = 10000;
    std::unique_ptr<TCustomWinSocket> FSocket;
    std::unique_ptr<Watch> FWatch;
    bool FActive = false;
    bool FClosing = false;
    bool FReadTaken = false;
};

// Blocking reads and writes with a time limit (platform clock ms) on a connected
// socket, from any thread.
class TWinSocketStream : public TStream {
public:
    TWinSocketStream(TCustomWinSocket* ASocket, int TimeOut);
    std::string ClassName() const override { return "TWinSocketStream"; }
    // True when bytes (or the peer's close) arrived within Timeout ms.
    bool WaitForData(int Timeout);
    // Waits up to TimeOut for bytes and reads what is there; 0 on time-out or close.
    int Read(void* Buffer, int Count) override;
    // Writes everything unless TimeOut passes first; answers the bytes written.
    int Write(const void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int Value) { FTimeOut = Value; }

private:
    TCustomWinSocket* FSocket;
    int FTimeOut;
};
