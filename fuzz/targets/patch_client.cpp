// The patch client's records from the login server: lists, files written into a
// temporary folder as they arrive, errors and answers, through the function the read
// event calls.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>

#include "app/Oxunfiletransunit.h"

namespace {
// A new connection empties what the client had: each input starts as on one.
struct TPatchClient : TOxunFTP {
    void Reset() { LoginSockConnect(nullptr, nullptr); }
};
} // namespace

FUZZ_TARGET(patch_client)
{
    static fuzzing::TempFolder folder;
    // One client for every input: each one's windows would take handles for good.
    static TPatchClient& ftp = *new TPatchClient;
    fuzzing::Input in(Data, Size);
    std::size_t piece = std::size_t(in.Byte()) * 16 + 1;
    {
        ftp.Reset();
        ftp.SetLocalFolder(folder.Path() + "/in/");
        in.Pieces(piece, [&](const std::uint8_t* at, std::size_t n) {
            try {
                ftp.Receive(at, n);
            } catch (const Exception&) {
            }
            // Files go to the disk and what waits is capped.
            if (ftp.Buffered() > PATCH_MAX_HELD)
                std::abort();
        });
        ftp.Reset();
    }
    // Nothing was written outside the folder given, and no half file stayed behind.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path(), ec))
        if (e.path().filename() != "in")
            std::abort();
    for (const auto& e : std::filesystem::directory_iterator(folder.Path() + "/in", ec))
        if (e.path().filename().string().rfind(".patch-", 0) == 0)
            std::abort();
    folder.Clear();
    fuzzing::Settle();
}
