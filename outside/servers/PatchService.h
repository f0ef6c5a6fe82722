#pragma once
// The login server's patch service: lists, sends, removes and receives files of one folder
// (PATCH_CMD 8001 with command 0 list, 3 remove, 4 get; an upload is a transfer header 8004,
// the bytes and a footer). Replies are transfer headers with the file, list headers with
// their entries, PATCH_OK 8007 or PATCH_ERROR 8006.
//
// [patch]
//   root      folder of the files served (required)
//   upload    folder where uploads land (default: root/upload)
//   site      site number written into replies
//   silent    yes: read commands and never answer (the client's reply time-out)
//   cut_after N: close the connection after N bytes of a reply (a server dying mid-transfer)
//   stall_after N: send N bytes of a reply, then nothing more, keeping the connection open
//   cut_path  the remote path whose reply alone is cut or stalled (default: every reply)
//   max_upload largest accepted upload in bytes (default 64 MiB)
//   port      a number, or the name of the service whose port it shares ("login"), as the
//             real server serves the patch protocol on the login port
#include "Loop.h"
#include "Settings.h"

#include <filesystem>
#include <string>

namespace standin {

class PatchService : public Service {
public:
    PatchService(const Settings& settings, const Loop& loop);

    const char* Name() const override { return "patch"; }
    void OnData(Connection& c) override;

    static constexpr uint16_t kCmd = 8001, kListHeader = 8002, kListFooter = 8003,
                              kTransferHeader = 8004, kTransferFooter = 8005, kError = 8006,
                              kOk = 8007;
    static constexpr size_t kCmdSize = 528, kTransferHeaderSize = 536, kShortSize = 8,
                            kListHeaderSize = 12, kErrorSize = 520, kPathSize = 504;

    // Whether a connection's first bytes are a patch record (a command or an upload), so
    // that the service can share the login server's port.
    static bool Claims(const std::vector<uint8_t>& input);

    // A remote path ("/a/b.zip", "a\\b.zip") as a path inside the root; empty when it
    // would leave it (a ".." component) or names nothing.
    static std::filesystem::path Inside(const std::filesystem::path& root, const std::string& remote);

private:
    void Reply(Connection& c, std::vector<uint8_t> bytes, const std::string& remote = "");
    void Error(Connection& c, const std::string& utf8Text);
    void HandleCommand(Connection& c, const uint8_t* p);
    void HandleUpload(Connection& c, const uint8_t* header, const uint8_t* data, size_t length);

    std::filesystem::path root_;
    std::filesystem::path upload_;
    long site_;
    bool silent_;
    long cutAfter_;
    long stallAfter_;
    std::string cutPath_;
    long maxUpload_;
};

} // namespace standin
