#pragma once
// The patch transfer client: asks the login server's patch service for files, writes
// them into a local folder and uploads one local file.
//
// It runs on its own connection to the login server host (not the framed packet links).
// Every event is reported to the owner window by a synchronous SendMessage (the
// PATCH_MSG_* messages below); the owner drives the next request from its handler.
// Texts in wParam or lParam are UTF-8 and valid only during the call.
//
// Records carry a 16-bit code and a 16-bit zero and end with FF 0D 0A; integers are
// little-endian, texts NUL-terminated code page 949 padded with zeros.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/ExtCtrls.h"
#include "platform/Messages.h"
#include "platform/Sockets.h"

inline constexpr UINT PATCH_MSG_CONNECT = WM_APP + 2000;     // wParam port, lParam host
inline constexpr UINT PATCH_MSG_DISCONNECT = WM_APP + 2001;  // wParam port, lParam host
inline constexpr UINT PATCH_MSG_RCV_LIST = WM_APP + 2002;
inline constexpr UINT PATCH_MSG_RCV_FILE = WM_APP + 2003;    // wParam local path
inline constexpr UINT PATCH_MSG_ERROR = WM_APP + 2005;       // wParam error text
inline constexpr UINT PATCH_MSG_OK = WM_APP + 2006;
inline constexpr UINT PATCH_MSG_FAIL = WM_APP + 2007;        // wParam failure text
inline constexpr UINT PATCH_MSG_RCVING_FILE = WM_APP + 2008; // wParam received, lParam length + 8

inline constexpr std::uint16_t PATCH_CODE_CMD = 8001;
inline constexpr std::uint16_t PATCH_CODE_LIST_HEADER = 8002;
inline constexpr std::uint16_t PATCH_CODE_LIST_FOOTER = 8003;
inline constexpr std::uint16_t PATCH_CODE_TRANSFER_HEADER = 8004;
inline constexpr std::uint16_t PATCH_CODE_TRANSFER_FOOTER = 8005;
inline constexpr std::uint16_t PATCH_CODE_ERROR = 8006;
inline constexpr std::uint16_t PATCH_CODE_OK = 8007;

// Commands of PATCH_CMD.
inline constexpr int PATCH_CMD_LIST = 0;
inline constexpr int PATCH_CMD_REMOVE = 3;
inline constexpr int PATCH_CMD_GET = 4;

inline constexpr int PATCH_PATH_SIZE = 504;

// What one reply may announce: a list of at most this many entries, a file of at most
// this many bytes. A larger count or length is refused before anything is held for it.
inline constexpr std::int32_t PATCH_MAX_LIST_COUNT = 100000;
inline constexpr std::int32_t PATCH_MAX_FILE_LENGTH = 1 << 30;
// A record that is not taken (an unknown one, an error) stays until the next command or
// connection, and nothing behind it can be read meanwhile: of what arrives, only this
// many bytes are kept.
inline constexpr std::size_t PATCH_MAX_HELD = 65536;

// Raised for a text that does not fit its field or that code page 949 cannot hold.
ZQ_EXCEPTION_CLASS(EPatchRecord, Exception);

struct PATCH_CMD {
    static constexpr std::size_t Size = 528;
    std::int32_t Command = 0;
    std::string Path; // UTF-8
    std::int32_t Site = 0;
    std::int32_t Kind = 1;
    std::int32_t bSynch = 0;

    std::array<std::uint8_t, Size> Pack() const;
    static PATCH_CMD Unpack(const std::uint8_t* P);
};

struct PATCH_TRANSFER_HEADER {
    static constexpr std::size_t Size = 536;
    std::string Path; // UTF-8, "/" between folders
    std::int32_t Site = 0;
    std::int32_t Kind = 1;
    std::int32_t Date = 0; // YYYYMMDD
    std::int32_t Time = 0; // HHMMSS
    std::int32_t Length = 0;
    std::int32_t bSynch = 0;

    std::array<std::uint8_t, Size> Pack() const;
    static PATCH_TRANSFER_HEADER Unpack(const std::uint8_t* P);
};

struct PATCH_LIST_HEADER {
    static constexpr std::size_t Size = 12;
    std::int32_t Count = 0;
    std::array<std::uint8_t, Size> Pack() const;
};

struct PATCH_ERROR {
    static constexpr std::size_t Size = 520;
    static constexpr std::size_t TextSize = 512;
    std::string Text; // UTF-8
    std::array<std::uint8_t, Size> Pack() const;
    static PATCH_ERROR Unpack(const std::uint8_t* P);
};

// PATCH_LIST_FOOTER, PATCH_TRANSFER_FOOTER and PATCH_OK: code, 0, one zero byte, trailer.
inline constexpr std::size_t PATCH_SHORT_SIZE = 8;
std::array<std::uint8_t, PATCH_SHORT_SIZE> PackPatchShort(std::uint16_t Code);
using PATCH_LIST_FOOTER = std::array<std::uint8_t, PATCH_SHORT_SIZE>;
using PATCH_TRANSFER_FOOTER = std::array<std::uint8_t, PATCH_SHORT_SIZE>;
using PATCH_OK = std::array<std::uint8_t, PATCH_SHORT_SIZE>;

// Whether the record of Size bytes at P ends with FF 0D 0A.
bool PatchTrailerOk(const std::uint8_t* P, std::size_t Size);

class TOxunFTP : public TComponent {
public:
    // OwnerWindow receives the notifications; 0 sends none.
    explicit TOxunFTP(TComponent* AOwner = nullptr, HWND OwnerWindow = 0);
    ~TOxunFTP() override;
    std::string ClassName() const override { return "TOxunFTP"; }

    void Init();
    // Raises host + " : " + port + " 서버 접속 실패" when the socket refuses to start.
    void Open(const std::string& Host, int Port);
    void Close();
    bool IsActive() const;
    void SetbSynch(int Value) { FbSynch = Value; }

    bool ReqPatchList(const std::string& Path);
    bool ReqCmd(int Command, const std::string& Path);
    // Remote paths use "/"; the file lands in the folder of LocalPath under the
    // server's file name.
    bool Get(const std::string& RemotePath, const std::string& LocalPath);
    bool Put(const std::string& LocalPath, const std::string& RemotePath);
    bool RmFile(const std::string& Path);
    void SendPatchCmd(const PATCH_CMD& Cmd);

    // "/" becomes "\" and the part after the last "\" or ":" is the file name.
    static std::string ExtractSrvFileName(const std::string& Path);

    HWND OwnerWindow() const { return FOwnerWindow; }
    int Site() const { return FSite; }
    void SetSite(int Value) { FSite = Value; }
    int Kind() const { return FKind; }
    void SetKind(int Value) { FKind = Value; }
    int bSynch() const { return FbSynch; }
    bool Waiting() const { return FWaiting; }
    std::uint8_t RecvState() const { return FState; }
    std::size_t Buffered() const { return FRecv.size() - FRecvStart; }

    // What the read event hands over: the bytes of the connection, parsed at once. Also
    // the entry of a recorded stream; a file it announces lands in LocalFolder.
    void Receive(const std::uint8_t* Bytes, std::size_t Count);
    const std::string& LocalFolder() const { return FLocalFolder; }
    void SetLocalFolder(const std::string& Folder) { FLocalFolder = Folder; }

    TClientSocket* LoginSock;
    TTimer* Timer1;

    // The reply wait and the upload's stall limit, in platform clock ms.
    static constexpr UINT ReplyTimeout = 3000;
    static constexpr int SendStallLimit = 30000;

protected:
    void ParseRecvBuf();
    // One step; true when it consumed bytes.
    bool ParseRecvBufLoop();
    bool OnRecvListData();
    bool OnRecvFileData();

    void LoginSockConnect(TObject* Sender, TCustomWinSocket* Socket);
    void LoginSockRead(TObject* Sender, TCustomWinSocket* Socket);
    void LoginSockError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
    void LoginSockDisconnect(TObject* Sender, TCustomWinSocket* Socket);
    void Timer1Timer(TObject* Sender);

private:
    LRESULT Notify(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    void Fail(const std::string& Text);
    // Sends the whole block, waiting while the socket's buffer is full; false when the
    // connection broke or made no progress within SendStallLimit.
    bool SendAll(const std::uint8_t* Bytes, std::size_t Count);
    const std::uint8_t* RecvData() const { return FRecv.data() + FRecvStart; }
    void Consume(std::size_t Count);
    void ClearRecv();
    void CheckActive() const;
    // The file of a transfer: written under a fresh name in its folder as it arrives,
    // renamed over the target when whole, removed when the transfer ends otherwise.
    void BeginFile();
    void AbortFile();
    [[noreturn]] void FailFile(const std::string& Text);

    HWND FOwnerWindow;
    std::string FHost;
    int FPort = 0;
    std::vector<std::uint8_t> FRecv;
    std::size_t FRecvStart = 0;
    PATCH_TRANSFER_HEADER FLastHeader;
    std::uint32_t FListHeader[3] = {0, 0, 0};
    std::size_t FListLeft = 0;       // entries of the list still to come
    std::string FFilePath;           // the target of the transfer under way
    std::string FFileTemp;           // where its bytes go meanwhile
    int FFileFd = -1;
    std::size_t FFileWritten = 0;
    // 0 a record, 1 file bytes, 2 list entries, 3 the rest of a refused reply, dropped
    // until the next command or connection.
    std::uint8_t FState = 0;
    int FbSynch = 0;
    int FSite = 0;
    int FKind = 1;
    bool FWaiting = false;
    std::string FLocalFolder;
};

// The module's instance variable; the system's owners make their own instances.
extern TOxunFTP* OxunFTP;
