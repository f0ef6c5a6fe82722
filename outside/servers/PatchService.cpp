/*
 * Cuts a connection's input into whole fixed-layout records, runs the command or stores the upload
 * they carry, and builds the answer in one buffer. OnData does the cutting and hands a record to
 * HandleCommand or HandleUpload, which turn the remote path into a local one through Inside before
 * they touch the disk. Answers leave through Reply, where the cut and stall settings act. Records
 * open with a 16-bit code and end in a three-byte trailer, except that list entries carry no code.
 */
#include "PatchService.h"

#include "Cp949.h"
#include "Frame.h"
#include "platform/Endian.h"

#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace standin {

namespace fs = std::filesystem;

namespace {

void PutHead(uint8_t* p, uint16_t code) { LE::Put16(p, code); }

// The trailer takes the last three bytes of the record, so size must be at least 3 and count the
// whole record, not just its body.
void PutTrailer(uint8_t* p, size_t size)
{
    p[size - 3] = 0xFF;
    p[size - 2] = 0x0D;
    p[size - 1] = 0x0A;
}

// A record with no body: the code in bytes 0 and 1, the trailer in bytes 5 to 7, zeros between.
// Footers and the OK reply are made this way.
std::vector<uint8_t> Short(uint16_t code)
{
    std::vector<uint8_t> r(PatchService::kShortSize, 0);
    PutHead(r.data(), code);
    PutTrailer(r.data(), r.size());
    return r;
}

bool TrailerOk(const uint8_t* p, size_t size)
{
    return p[size - 3] == 0xFF && p[size - 2] == 0x0D && p[size - 1] == 0x0A;
}

// Local date and time of a file as YYYYMMDD and HHMMSS.
void Stamp(const fs::path& file, int32_t& date, int32_t& time)
{
    struct stat st {};
    // A file that cannot be examined gets the current time instead of failing the transfer.
    std::time_t t = ::stat(file.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    date = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
    // Decimal packing without leading zeros: 9 h 5 min 7 s gives 90507.
    time = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
}

} // namespace

PatchService::PatchService(const Settings& settings, const Loop&)
    : root_(settings.Get("patch", "root")),
      site_(settings.GetInt("patch", "site", 0)),
      silent_(settings.GetBool("patch", "silent", false)),
      cutAfter_(settings.GetInt("patch", "cut_after", -1)),
      stallAfter_(settings.GetInt("patch", "stall_after", -1)),
      cutPath_(settings.Get("patch", "cut_path")),
      maxUpload_(settings.GetInt("patch", "max_upload", 64L << 20))
{
    // A missing or wrong root stops construction, so the handlers can rely on root_ having been a
    // folder at start-up. The upload folder is not checked here because HandleUpload creates it
    // when needed.
    if (root_.empty())
        throw std::runtime_error("[patch] root names no folder");
    if (!fs::is_directory(root_))
        throw std::runtime_error("[patch] root is not a folder: " + root_.string());
    std::string upload = settings.Get("patch", "upload");
    upload_ = upload.empty() ? root_ / "upload" : fs::path(upload);
}

// Reads two bytes, so the caller must already have at least that many in the input.
bool PatchService::Claims(const std::vector<uint8_t>& input)
{
    uint16_t code = LE::Get16(input.data());
    return code == kCmd || code == kTransferHeader;
}

// Works on the text alone and does not ask whether the path exists. Both slash kinds separate
// parts, and empty or "." parts are dropped, so "/a//b.zip" becomes root/a/b.zip. A path with no
// real part, such as "/", gives an empty result, which callers must test before use.
fs::path PatchService::Inside(const fs::path& root, const std::string& remote)
{
    fs::path result = root;
    bool any = false;
    size_t start = 0;
    while (start <= remote.size()) {
        size_t end = remote.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = remote.size();
        std::string part = remote.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // A colon is refused along with "..", since a part such as "C:" can name a drive rather
        // than a folder.
        if (part == ".." || part.find(':') != std::string::npos)
            return {};
        result /= part;
        any = true;
    }
    return any ? result : fs::path();
}

// Sends a finished reply, or its first bytes when a cut or stall is configured. Stalling is tested
// first and wins if both are set; a negative value turns either off, while 0 sends no bytes of the
// reply.
void PatchService::Reply(Connection& c, std::vector<uint8_t> bytes, const std::string& remote)
{
    // The comparison is exact, and only the get command passes its path. With cut_path set, lists,
    // errors and OK replies therefore go out whole.
    if (!cutPath_.empty() && remote != cutPath_) {
        c.Send(bytes);
        return;
    }
    if (stallAfter_ >= 0) {
        if (bytes.size() > static_cast<size_t>(stallAfter_))
            bytes.resize(static_cast<size_t>(stallAfter_));
        c.Send(bytes);
        return;
    }
    if (cutAfter_ >= 0) {
        if (bytes.size() > static_cast<size_t>(cutAfter_))
            bytes.resize(static_cast<size_t>(cutAfter_));
        c.Send(bytes);
        c.CloseAfterSend();
        return;
    }
    c.Send(bytes);
}

void PatchService::Error(Connection& c, const std::string& utf8Text)
{
    std::vector<uint8_t> r(kErrorSize, 0);
    PutHead(r.data(), kError);
    // The text field covers bytes 4 to 515. Cutting at 511 bytes leaves room for a terminating
    // zero.
    PutText(r.data() + 4, 512, CutCp949(ToCp949(utf8Text), 511));
    PutTrailer(r.data(), r.size());
    Reply(c, std::move(r));
}

void PatchService::OnData(Connection& c)
{
    std::vector<uint8_t>& in = c.Input();
    // One read may bring several records or part of one. Whole records are consumed in turn; a
    // partial one stays in the input until more bytes arrive.
    for (;;) {
        if (in.size() < 4)
            return;
        uint16_t code = LE::Get16(in.data());
        if (code == kCmd) {
            if (in.size() < kCmdSize)
                return;
            if (!TrailerOk(in.data(), kCmdSize))
                break;
            // The command is copied out first, because erasing it from the input would invalidate
            // a pointer into that buffer.
            std::vector<uint8_t> cmd(in.begin(), in.begin() + kCmdSize);
            in.erase(in.begin(), in.begin() + kCmdSize);
            if (!silent_)
                HandleCommand(c, cmd.data());
            continue;
        }
        if (code == kTransferHeader) {
            if (in.size() < kTransferHeaderSize)
                return;
            int32_t length = LE::GetI32(in.data() + 524);
            // The length is checked as soon as the header is in, before the body is awaited, so an
            // oversized upload is not collected in memory. A negative length must be caught here
            // too: the cast to size_t below would make it huge.
            if (!TrailerOk(in.data(), kTransferHeaderSize) || length < 0 || length > maxUpload_) {
                Error(c, "업로드 파일이 너무 큽니다");
                in.clear();
                c.CloseAfterSend();
                return;
            }
            // Header, body and footer are awaited together: a 100-byte file needs 536 + 100 + 8 =
            // 644 bytes.
            size_t total = kTransferHeaderSize + static_cast<size_t>(length) + kShortSize;
            if (in.size() < total)
                return;
            if (!silent_)
                HandleUpload(c, in.data(), in.data() + kTransferHeaderSize, static_cast<size_t>(length));
            // Erased only after HandleUpload returns, since its two pointers look straight into
            // this buffer.
            in.erase(in.begin(), in.begin() + static_cast<long>(total));
            continue;
        }
        break;
    }
    std::cerr << "patch: connection " << c.Id() << " sent a record this service does not know\n";
    in.clear();
    c.CloseAfterSend();
}

// p must point at a complete command record. The command number lies at 4 and the path at 8; get
// also copies the values at 516 and 520 into its reply.
void PatchService::HandleCommand(Connection& c, const uint8_t* p)
{
    int32_t command = LE::GetI32(p + 4);
    std::string remote = FromCp949(GetText(p + 8, kPathSize));
    fs::path local = Inside(root_, remote);
    std::error_code ec;
    std::cerr << "patch: command " << command << " " << remote << "\n";

    if (command == 0) { // list: the files and folders of a folder
        // Inside gives an empty path for "/" or an empty text, so the root is picked here
        // explicitly.
        fs::path folder = remote.find_first_not_of("/\\") == std::string::npos ? root_ : local;
        if (folder.empty() || !fs::is_directory(folder, ec))
            return Error(c, "폴더가 없습니다 : " + remote);
        // Entries are gathered before the header is built, because the header comes first and must
        // hold the count of those that were kept.
        std::vector<std::vector<uint8_t>> entries;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            std::string name;
            try {
                name = ToCp949(e.path().filename().string());
            } catch (const std::exception&) {
                continue; // a name the wire cannot carry
            }
            std::vector<uint8_t> entry(kCmdSize, 0);
            bool dir = e.is_directory(ec);
            LE::PutI32(entry.data(), dir ? 1 : 0);
            LE::PutI32(entry.data() + 4, dir ? 0 : static_cast<int32_t>(e.file_size(ec)));
            PutText(entry.data() + 8, kPathSize, name);
            LE::PutI32(entry.data() + 512, static_cast<int32_t>(site_));
            PutTrailer(entry.data(), kCmdSize);
            entries.push_back(std::move(entry));
        }
        std::vector<uint8_t> r(kListHeaderSize, 0);
        PutHead(r.data(), kListHeader);
        LE::PutI32(r.data() + 4, static_cast<int32_t>(entries.size()));
        PutTrailer(r.data(), kListHeaderSize);
        for (const auto& e : entries)
            r.insert(r.end(), e.begin(), e.end());
        std::vector<uint8_t> foot = Short(kListFooter);
        r.insert(r.end(), foot.begin(), foot.end());
        return Reply(c, std::move(r));
    }
    if (command == 4) { // get
        if (local.empty() || !fs::is_regular_file(local, ec))
            return Error(c, "파일이 없습니다 : " + remote);
        std::ifstream f(local, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> r(kTransferHeaderSize, 0);
        PutHead(r.data(), kTransferHeader);
        // The path goes back as the bytes received, without a round trip through UTF-8.
        PutText(r.data() + 4, kPathSize, GetText(p + 8, kPathSize));
        LE::PutI32(r.data() + 508, static_cast<int32_t>(site_));
        LE::PutI32(r.data() + 512, LE::GetI32(p + 516));
        int32_t date = 0, time = 0;
        Stamp(local, date, time);
        LE::PutI32(r.data() + 516, date);
        LE::PutI32(r.data() + 520, time);
        // The length comes from the bytes read, not from the file system, so the header agrees
        // with the body that follows.
        LE::PutI32(r.data() + 524, static_cast<int32_t>(data.size()));
        LE::PutI32(r.data() + 528, LE::GetI32(p + 520));
        PutTrailer(r.data(), kTransferHeaderSize);
        r.insert(r.end(), data.begin(), data.end());
        std::vector<uint8_t> foot = Short(kTransferFooter);
        r.insert(r.end(), foot.begin(), foot.end());
        return Reply(c, std::move(r), remote);
    }
    if (command == 3) { // remove
        // The regular-file test must come before the removal: fs::remove would also delete an
        // empty folder.
        if (local.empty() || !fs::is_regular_file(local, ec) || !fs::remove(local, ec))
            return Error(c, "파일을 지울 수 없습니다 : " + remote);
        return Reply(c, Short(kOk));
    }
    Error(c, "알 수 없는 명령입니다 : " + std::to_string(command));
}

void PatchService::HandleUpload(Connection& c, const uint8_t* header, const uint8_t* data, size_t length)
{
    // Only the file name of the remote path counts: uploads never leave their folder.
    std::string remote = FromCp949(GetText(header + 4, kPathSize));
    fs::path named = Inside(upload_, remote);
    std::error_code ec;
    fs::create_directories(upload_, ec);
    // "/x/y/a.zip" lands as a.zip directly in the upload folder, replacing a file of that name.
    fs::path target = named.empty() ? fs::path() : upload_ / named.filename();
    std::ofstream out;
    if (!target.empty())
        out.open(target, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length)))
        return Error(c, "파일을 받을 수 없습니다 : " + remote);
    // Closing writes out what the stream still buffers before the client is told the upload is
    // done.
    out.close();
    std::cerr << "patch: received " << remote << " (" << length << " bytes)\n";
    Reply(c, Short(kOk));
}

} // namespace standin
