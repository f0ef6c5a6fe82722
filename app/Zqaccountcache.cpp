/*
 * Stores a login inside a program file and seals other short secrets as text, both under one
 * per-user key. Load and Save open the file and let FindArea locate the block, which Load decrypts
 * and Save rebuilds in place. The writing paths fall back to MakeKey when ReadKey fails, while the
 * reading paths treat a missing key as nothing stored. The marker starts out empty, so SetMarker
 * must run before Load or Save. File and format failures throw, but a block that does not decrypt
 * just leaves id and password empty.
 */
#include "app/Zqaccountcache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Codec.h"
#include "platform/SysUtils.h"
#include "platform/UserFolders.h"

namespace {

// The program's own reserved area: marker, length, one blank, then the block (its
// initial zeros mean nothing). Nothing else in the program spells the marker, so this
// is its first occurrence in the file.
constexpr int kBlockLength = 100;
constexpr int kMarkerLength = 13;
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
static_assert(kNonceBytes + crypto_secretbox_MACBYTES == TZQAccountCache::Overhead);

struct FileCloser {
    void operator()(std::FILE* F) const { std::fclose(F); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Secrets are wiped when they go.
struct SecretBuffer {
    // The bytes start as zeros; Save relies on that for the padding behind its text.
    explicit SecretBuffer(std::size_t Size) : Bytes(Size, 0) {}
    ~SecretBuffer() { sodium_memzero(Bytes.data(), Bytes.size()); }
    unsigned char* Data() { return Bytes.data(); }
    std::vector<unsigned char> Bytes;
};

// Zeroes a text's whole buffer, not only its length, and empties it.
void Wipe(std::string& Text)
{
    sodium_memzero(Text.data(), Text.capacity());
    Text.clear();
}

void InitSodium()
{
    // sodium_init returns 1 when the library is already running, so calling this before each
    // operation is harmless; a negative result is the failure.
    if (sodium_init() < 0)
        throw Exception("Account cache: the cipher library cannot start.");
}

// Finds the area after the file's current position: true with the block's offset and
// length, false when the marker never occurs.
bool FindArea(std::FILE* F, const std::string& Marker, long& BlockAt, int& Length)
{
    if (Marker.empty())
        return false;
    // A sliding window of the last Marker.size() characters. Comparing it whole after each
    // character also finds a marker that begins inside a failed partial match.
    std::string window;
    window.reserve(Marker.size() + 1);
    int c;
    for (;;) {
        if ((c = std::getc(F)) == EOF)
            return false;
        window.push_back(static_cast<char>(c));
        if (window.size() > Marker.size())
            window.erase(0, 1);
        if (window == Marker)
            break;
    }
    std::string digits;
    while ((c = std::getc(F)) != EOF && c != '|')
        digits.push_back(static_cast<char>(c));
    // Unreadable digits give length 0. Load then ends with empty values, and Save reports an
    // overflow because its capacity becomes 0 - 40 = -40.
    Length = StrToIntDef(digits, 0);
    if (Length < 0)
        Length = 0;
    while ((c = std::getc(F)) != EOF && c == ' ') {
    }
    // The loop has consumed the first byte that is not a blank, which already belongs to the
    // block, so step back over it. At end of file there is nothing to give back.
    if (c != EOF)
        std::fseek(F, -1, SEEK_CUR);
    BlockAt = std::ftell(F);
    return true;
}

std::string DefaultKeyFile()
{
    std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder) + "account.key";
}

// Reads the user's key: a regular file of the user's own that nobody else may read or
// write, of exactly the key's size.
bool ReadKey(const std::string& File, unsigned char* Key)
{
    if (File.empty())
        return false;
    // O_NOFOLLOW makes the open fail when the key file itself is a symbolic link.
    int fd = ::open(File.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The checks run on the open descriptor, so they describe the same file that is read. The &&
    // order matters: st is valid only after fstat succeeds, and the key is read last. Mode 0600 &
    // 077 is 0 and passes; 0640 & 077 is 040 and is refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
              (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeyBytes) &&
              ::read(fd, Key, kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
    ::close(fd);
    return ok;
}

// A new random key, written whole to a file of mode 0600 and renamed into place.
bool MakeKey(const std::string& File, unsigned char* Key)
{
    if (File.empty())
        return false;
    std::string folder = ExtractFileDir(File);
    std::string error;
    if (!folder.empty() && !PreparePrivateFolder(folder, error))
        return false;
    randombytes_buf(Key, kKeyBytes);
    // A leftover from an interrupted run is removed first, since O_EXCL would otherwise refuse to
    // create the file.
    std::string temp = File + ".new";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // fsync comes before the rename so that the final name does not come to stand for a file whose
    // content is not yet on disk.
    bool ok = ::write(fd, Key, kKeyBytes) == static_cast<ssize_t>(kKeyBytes) && ::fsync(fd) == 0;
    // close stands on the left of && so that the descriptor is closed even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), File.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

const char* AccountCacheArea()
{
    // Marker (13), "100|", one blank, and the block.
    [[gnu::used]] static const char area[kMarkerLength + 5 + kBlockLength] = "ZQACCOUNTS01|100| ";
    const char* p = area;
    // Keeps the compiler from spelling the marker into code, ahead of the area.
    asm volatile("" : "+r"(p));
    return p;
}

// The length is given explicitly because the area runs on after the marker with "100| " and the
// block.
std::string AccountCacheMarker() { return std::string(AccountCacheArea(), kMarkerLength); }

TZQAccountCache::TZQAccountCache(TComponent* AOwner)
    : TComponent(AOwner), FFileName(ParamStr0())
{
}

TZQAccountCache::~TZQAccountCache() { Wipe(FPassword); }

void TZQAccountCache::SetPassword(const std::string& Value)
{
    // Assigning the password to itself must stop here, or the wipe below would erase the value
    // about to be copied.
    if (&Value == &FPassword)
        return;
    // Wiped before the assignment, which may release the old buffer or leave the tail of a longer
    // password in it.
    Wipe(FPassword);
    FPassword = Value;
}

std::string TZQAccountCache::KeyPath() const { return FKeyFile.empty() ? DefaultKeyFile() : FKeyFile; }

void TZQAccountCache::Load()
{
    // Cleared first, so that an exception or an early return below leaves empty values and not
    // those of an earlier load.
    FId.clear();
    Wipe(FPassword);
    FilePtr f(std::fopen(FFileName.c_str(), "rb"));
    if (!f)
        throw Exception("Read: File open failed.");
    long blockAt = 0;
    int length = 0;
    if (!FindArea(f.get(), FMarker, blockAt, length))
        throw Exception("Read: Invalid cache file.");
    std::vector<unsigned char> block(static_cast<std::size_t>(length));
    if (std::fread(block.data(), 1, block.size(), f.get()) != block.size())
        throw Exception("Read: Length different.");
    f.reset();

    InitSodium();
    SecretBuffer key(kKeyBytes);
    // The length test comes first and keeps the subtraction below from going negative. ReadKey's
    // failure means there is no usable key, which counts as no stored login.
    if (length < Overhead || !ReadKey(KeyPath(), key.Data()))
        return;
    SecretBuffer plain(static_cast<std::size_t>(length - Overhead));
    // For a block of 100 the nonce is bytes 0 to 23, and the other 76 (tag and ciphertext) open
    // into 60 bytes of text. A failed authentication returns with both values empty.
    if (crypto_secretbox_open_easy(plain.Data(), block.data() + kNonceBytes,
                                   block.size() - kNonceBytes, block.data(), key.Data()) != 0)
        return;
    // Save pads the text with zeros, so it ends at the first one; strnlen also stops at the
    // buffer's end when the text fills it completely.
    std::string text(reinterpret_cast<const char*>(plain.Data()),
                     strnlen(reinterpret_cast<const char*>(plain.Data()), plain.Bytes.size()));
    std::size_t sep = text.find(Separator);
    if (sep != std::string::npos) {
        std::string password = text.substr(sep + 1, text.find('|', sep + 1) - (sep + 1));
        FId = FromCp949(text.substr(0, sep));
        FPassword = FromCp949(password);
        Wipe(password);
    }
    Wipe(text);
}

void TZQAccountCache::Save()
{
    if (!FileExists(FFileName))
        throw Exception("Write: File does not exists.");
    // "r+b" changes the file in place without truncating it, so the program around the block is
    // kept.
    FilePtr f(std::fopen(FFileName.c_str(), "r+b"));
    if (!f)
        throw Exception("Write: File open failed. " + FFileName);
    long blockAt = 0;
    int length = 0;
    if (!FindArea(f.get(), FMarker, blockAt, length))
        throw Exception("Write: Invalid cache file.");

    std::string text = ToCp949(FId) + Separator + ToCp949(FPassword);
    int capacity = length - Overhead;
    // Compared as signed numbers because capacity can be negative. Sizes count CP949 bytes, where
    // a Hangul syllable takes two: with capacity 60, the separator leaves 59 for id and password.
    // The check precedes the key handling, so an overflow creates no key and leaves the file
    // untouched.
    if (static_cast<int>(text.size()) > capacity) {
        sodium_memzero(text.data(), text.size());
        throw Exception("Write: Cache overflow.");
    }
    InitSodium();
    SecretBuffer key(kKeyBytes);
    std::string keyPath = KeyPath();
    if (!ReadKey(keyPath, key.Data()) && !MakeKey(keyPath, key.Data())) {
        sodium_memzero(text.data(), text.size());
        throw Exception("Write: Key file failed. " + keyPath);
    }
    // The whole capacity is encrypted, not just the text, so the block keeps its fixed length
    // whatever the login is.
    SecretBuffer plain(static_cast<std::size_t>(capacity));
    std::memcpy(plain.Data(), text.data(), text.size());
    sodium_memzero(text.data(), text.size());

    // The block is written followed by "|" so that the next reader finds the same start.
    // A block starting with a blank would be taken for filler, so the nonce never does.
    std::vector<unsigned char> block(static_cast<std::size_t>(length) + 1);
    // Each save draws a new nonce, as secretbox needs a different one for every message under the
    // same key.
    do
        randombytes_buf(block.data(), kNonceBytes);
    while (block[0] == ' ');
    crypto_secretbox_easy(block.data() + kNonceBytes, plain.Data(), plain.Bytes.size(),
                          block.data(), key.Data());
    block[static_cast<std::size_t>(length)] = '|';
    // The seek is also required by the C library between reading and writing on one stream.
    // Flushing here brings out a late write error, which the closing of the FilePtr would ignore.
    if (std::fseek(f.get(), blockAt, SEEK_SET) != 0 ||
        std::fwrite(block.data(), 1, block.size(), f.get()) != block.size() ||
        std::fflush(f.get()) != 0)
        throw Exception("Write: Length different.");
}

std::string SealSecret(const std::string& Plain, const std::string& KeyFile)
{
    InitSodium();
    std::string keyPath = KeyFile.empty() ? DefaultKeyFile() : KeyFile;
    SecretBuffer key(kKeyBytes);
    if (!ReadKey(keyPath, key.Data()) && !MakeKey(keyPath, key.Data()))
        throw Exception("Write: Key file failed. " + keyPath);
    // The same layout as the cache block but without padding: a secret of 10 bytes makes a box of
    // 24 + 16 + 10 = 50.
    std::vector<unsigned char> box(kNonceBytes + crypto_secretbox_MACBYTES + Plain.size());
    randombytes_buf(box.data(), kNonceBytes);
    crypto_secretbox_easy(box.data() + kNonceBytes, reinterpret_cast<const unsigned char*>(Plain.data()),
                          Plain.size(), box.data(), key.Data());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length includes a terminating zero, which is cut off here: 50 bytes need 69
    // characters of buffer and leave 68 of text.
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool OpenSealedSecret(const std::string& Sealed, std::string& Plain, const std::string& KeyFile)
{
    // Plain and Sealed must be different strings, since this would empty the input as well.
    Plain.clear();
    InitSodium();
    std::vector<unsigned char> box(Sealed.size());
    std::size_t length = 0;
    // No characters to ignore are given, so a blank or line break in the text fails the decoding.
    // The minimum of 40 bytes keeps the subtractions below from wrapping around.
    if (sodium_base642bin(box.data(), box.size(), Sealed.data(), Sealed.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < kNonceBytes + crypto_secretbox_MACBYTES)
        return false;
    SecretBuffer key(kKeyBytes);
    // Unlike SealSecret this never makes a key, as a new one could not open anything.
    if (!ReadKey(KeyFile.empty() ? DefaultKeyFile() : KeyFile, key.Data()))
        return false;
    SecretBuffer plain(length - kNonceBytes - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.Data(), box.data() + kNonceBytes, length - kNonceBytes, box.data(),
                                   key.Data()) != 0)
        return false;
    // Copied by length, so zero bytes inside the secret survive.
    Plain.assign(reinterpret_cast<const char*>(plain.Data()), plain.Bytes.size());
    return true;
}
