#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/Endian.h"
#include "platform/UserFolders.h"

namespace {

std::mutex gFileMutex;
std::string gFile;

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char* RootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    default: return nullptr;
    }
}

struct Value {
    std::string Name;
    TRegDataType Type = rdUnknown;
    std::string Data;   // an integer as its 4 bytes, little-endian
};

struct Key {
    std::string Path;
    std::vector<Value> Values;

    Value* Find(const std::string& name)
    {
        std::string key = Lower(name);
        for (Value& v : Values)
            if (Lower(v.Name) == key)
                return &v;
        return nullptr;
    }
};

// The whole file in memory, keys by their lower-case full path.
struct Store {
    std::map<std::string, Key> Keys;

    Key* Find(const std::string& path)
    {
        auto it = Keys.find(Lower(path));
        return it == Keys.end() ? nullptr : &it->second;
    }

    // Creates the key and the keys above it (below the root).
    Key& Make(const std::string& path)
    {
        std::size_t pos = path.find('\\');
        while (pos != std::string::npos) {
            pos = path.find('\\', pos + 1);
            std::string part = path.substr(0, pos);
            auto [it, added] = Keys.try_emplace(Lower(part));
            if (added)
                it->second.Path = part;
        }
        return Keys[Lower(path)];
    }

    void Load(const std::string& text);
    std::string Save() const;
};

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text at s[pos]; pos moves past it. False when it is not one.
bool Unquote(const std::string& s, std::size_t& pos, std::string& out)
{
    if (pos >= s.size() || s[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < s.size()) {
            char e = s[++pos];
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == '0' ? '\0' : e;
        } else {
            out += c;
        }
    }
    return false;
}

void Store::Load(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            current = &Make(line.substr(1, line.size() - 2));
            current->Path = line.substr(1, line.size() - 2);
            continue;
        }
        std::size_t pos = 0;
        Value v;
        if (!current || !Unquote(line, pos, v.Name) || pos >= line.size() || line[pos] != '=')
            continue;   // a line we do not know is left out
        std::string rest = line.substr(pos + 1);
        std::size_t at = 0;
        if (rest.rfind("dword:", 0) == 0) {
            std::uint8_t b[4];
            LE::Put32(b, static_cast<std::uint32_t>(std::strtoul(rest.c_str() + 6, nullptr, 16)));
            v.Type = rdInteger;
            v.Data.assign(reinterpret_cast<char*>(b), 4);
        } else if (rest.rfind("hex:", 0) == 0) {
            v.Type = rdBinary;
            for (std::size_t i = 4; i + 1 < rest.size(); i += 3)
                v.Data += static_cast<char>(std::strtoul(rest.substr(i, 2).c_str(), nullptr, 16));
        } else if (rest.rfind("expand:", 0) == 0 && (at = 7, Unquote(rest, at, v.Data))) {
            v.Type = rdExpandString;
        } else if (Unquote(rest, at, v.Data)) {
            v.Type = rdString;
        } else {
            continue;
        }
        if (Value* old = current->Find(v.Name))
            *old = v;
        else
            current->Values.push_back(v);
    }
}

std::string Store::Save() const
{
    std::string out = "Dovantrix registry 1\n";
    char hex[4];
    for (const auto& [lower, key] : Keys) {
        out += "\n[" + key.Path + "]\n";
        for (const Value& v : key.Values) {
            out += Quote(v.Name) + "=";
            if (v.Type == rdInteger) {
                char num[16];
                std::snprintf(num, sizeof num, "%08x",
                              LE::Get32(reinterpret_cast<const std::uint8_t*>(v.Data.data())));
                out += std::string("dword:") + num;
            } else if (v.Type == rdBinary) {
                out += "hex:";
                for (std::size_t i = 0; i < v.Data.size(); ++i) {
                    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(v.Data[i]));
                    out += (i ? "," : "") + std::string(hex);
                }
            } else {
                out += (v.Type == rdExpandString ? "expand:" : "") + Quote(v.Data);
            }
            out += "\n";
        }
    }
    return out;
}

// Runs Fn on the store under the file's lock; a write (Fn answering true) replaces
// the file.
void WithStore(bool write, const std::function<bool(Store&)>& Fn)
{
    std::string file = RegistryFile();
    if (file.empty())
        throw ERegistryException("No folder for the registry");
    int lock = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        throw ERegistryException(file + ": " + std::strerror(errno));
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock};
    ::flock(lock, write ? LOCK_EX : LOCK_SH);
    Store store;
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        store.Load(text.str());
    }
    if (!Fn(store) || !write)
        return;
    std::string temp = file + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::string text = store.Save();
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw ERegistryException(file + ": " + std::strerror(errno));
    }
}

} // namespace

void SetRegistryFile(const std::string& FileName)
{
    std::lock_guard lock(gFileMutex);
    gFile = FileName;
}

std::string RegistryFile()
{
    {
        std::lock_guard lock(gFileMutex);
        if (!gFile.empty())
            return gFile;
    }
    std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : folder + "/registry.reg";
}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value)
{
    CloseKey();
    FRootKey = Value;
}

std::string TRegistry::Resolve(const std::string& Key) const
{
    const char* root = RootName(FRootKey);
    if (!root || Key.find_first_of(std::string("\n\r[]\0", 5)) != std::string::npos)
        return {};
    bool relative = Key.empty() || Key[0] != '\\';
    std::string path = relative && FOpen ? FCurrentPath : std::string();
    // Empty parts (a leading, trailing or doubled backslash) are skipped.
    std::size_t pos = 0;
    while (pos <= Key.size()) {
        std::size_t end = Key.find('\\', pos);
        if (end == std::string::npos)
            end = Key.size();
        if (end > pos)
            path += (path.empty() ? "" : "\\") + Key.substr(pos, end - pos);
        pos = end + 1;
    }
    return std::string(root) + (path.empty() ? "" : "\\" + path);
}

std::string TRegistry::OpenPath() const
{
    return std::string(RootName(FRootKey)) + (FCurrentPath.empty() ? "" : "\\" + FCurrentPath);
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate)
{
    std::string path = Resolve(Key);
    if (path.empty())
        return false;
    bool found = false;
    try {
        WithStore(CanCreate, [&](Store& s) {
            found = s.Find(path) != nullptr || path.find('\\') == std::string::npos;
            if (found || !CanCreate)
                return false;
            s.Make(path).Path = path;
            found = true;
            return true;
        });
    } catch (const ERegistryException&) {
        return false;   // a store that cannot be read or written opens nothing
    }
    if (!found)
        return false;
    std::size_t cut = path.find('\\');
    FCurrentPath = cut == std::string::npos ? std::string() : path.substr(cut + 1);
    FOpen = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key)
{
    if (!OpenKey(Key, false))
        return false;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    FOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::CreateKey(const std::string& Key)
{
    std::string path = Resolve(Key);
    if (path.empty())
        return false;
    WithStore(true, [&](Store& s) {
        if (s.Find(path))
            return false;
        s.Make(path).Path = path;
        return true;
    });
    return true;
}

bool TRegistry::DeleteKey(const std::string& Key)
{
    std::string path = Resolve(Key);
    if (path.empty() || path.find('\\') == std::string::npos)
        return false;
    bool found = false;
    WithStore(true, [&](Store& s) {
        std::string lower = Lower(path);
        for (auto it = s.Keys.begin(); it != s.Keys.end();) {
            if (it->first == lower || it->first.rfind(lower + "\\", 0) == 0) {
                it = s.Keys.erase(it);
                found = true;
            } else {
                ++it;
            }
        }
        return found;
    });
    return found;
}

bool TRegistry::KeyExists(const std::string& Key)
{
    std::string path = Resolve(Key);
    if (path.empty())
        return false;
    bool found = false;
    WithStore(false, [&](Store& s) {
        found = s.Find(path) != nullptr;
        return false;
    });
    return found;
}

bool TRegistry::ValueExists(const std::string& Name) { return GetDataType(Name) != rdUnknown; }

TRegDataType TRegistry::GetDataType(const std::string& Name)
{
    if (!FOpen)
        return rdUnknown;
    TRegDataType type = rdUnknown;
    WithStore(false, [&](Store& s) {
        if (Key* k = s.Find(OpenPath()))
            if (Value* v = k->Find(Name))
                type = v->Type;
        return false;
    });
    return type;
}

bool TRegistry::DeleteValue(const std::string& Name)
{
    if (!FOpen || FReadOnly)
        return false;
    bool found = false;
    WithStore(true, [&](Store& s) {
        Key* k = s.Find(OpenPath());
        if (!k)
            return false;
        std::string lower = Lower(Name);
        for (auto it = k->Values.begin(); it != k->Values.end(); ++it)
            if (Lower(it->Name) == lower) {
                k->Values.erase(it);
                found = true;
                return true;
            }
        return false;
    });
    return found;
}

namespace {

// The value's data when it exists with one of the types; raises otherwise.
std::string ReadData(bool open, const std::string& path, const std::string& name,
                     std::initializer_list<TRegDataType> types, bool missingIsEmpty)
{
    std::string data;
    TRegDataType type = rdUnknown;
    if (open)
        WithStore(false, [&](Store& s) {
            if (Key* k = s.Find(path))
                if (Value* v = k->Find(name)) {
                    type = v->Type;
                    data = v->Data;
                }
            return false;
        });
    if (type == rdUnknown) {
        if (missingIsEmpty)
            return {};
        throw ERegistryException("Failed to get data for '" + name + "'");
    }
    for (TRegDataType t : types)
        if (t == type)
            return data;
    throw ERegistryException("Invalid data type for '" + name + "'");
}

} // namespace

int TRegistry::ReadInteger(const std::string& Name)
{
    std::string data = ReadData(FOpen, FOpen ? OpenPath() : "", Name, {rdInteger}, false);
    return data.size() == 4 ? LE::GetI32(reinterpret_cast<const std::uint8_t*>(data.data())) : 0;
}

std::string TRegistry::ReadString(const std::string& Name)
{
    return ReadData(FOpen, FOpen ? OpenPath() : "", Name, {rdString, rdExpandString}, true);
}

int TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize)
{
    std::string data = ReadData(FOpen, FOpen ? OpenPath() : "", Name, {rdBinary}, false);
    if (static_cast<int>(data.size()) > BufSize)
        throw ERegistryException("Failed to get data for '" + Name + "'");
    if (!data.empty())
        std::memcpy(Buffer, data.data(), data.size());
    return static_cast<int>(data.size());
}

void TRegistry::Write(const std::string& Name, TRegDataType Type, const std::string& Data)
{
    if (!FOpen || FReadOnly)
        throw ERegistryException("Failed to set data for '" + Name + "'");
    std::string path = OpenPath();
    WithStore(true, [&](Store& s) {
        Key& k = s.Make(path);
        if (k.Path.empty())
            k.Path = path;
        Value v{Name, Type, Data};
        if (Value* old = k.Find(Name))
            *old = v;
        else
            k.Values.push_back(v);
        return true;
    });
}

void TRegistry::WriteInteger(const std::string& Name, int Value)
{
    std::uint8_t b[4];
    LE::PutI32(b, Value);
    Write(Name, rdInteger, std::string(reinterpret_cast<char*>(b), 4));
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) { Write(Name, rdString, Value); }

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value)
{
    Write(Name, rdExpandString, Value);
}

void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize)
{
    Write(Name, rdBinary, std::string(static_cast<const char*>(Buffer), BufSize > 0 ? static_cast<std::size_t>(BufSize) : 0));
}

void TRegistry::GetKeyNames(TStrings* Strings)
{
    Strings->Clear();
    if (!FOpen)
        return;
    std::string prefix = Lower(OpenPath()) + "\\";
    WithStore(false, [&](Store& s) {
        for (const auto& [lower, key] : s.Keys)
            if (lower.rfind(prefix, 0) == 0 && lower.find('\\', prefix.size()) == std::string::npos)
                Strings->Add(key.Path.substr(prefix.size()));
        return false;
    });
}

void TRegistry::GetValueNames(TStrings* Strings)
{
    Strings->Clear();
    if (!FOpen)
        return;
    WithStore(false, [&](Store& s) {
        if (Key* k = s.Find(OpenPath()))
            for (const Value& v : k->Values)
                Strings->Add(v.Name);
        return false;
    });
}
