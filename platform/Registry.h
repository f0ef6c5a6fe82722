#pragma once
// The registry class on a file-backed store: one text file in the user's config folder
// (UserConfigFolder()/registry.reg, mode 0600) holds every root. HKEY_LOCAL_MACHINE is
// per user here too: the window station it serves is the user's own.
//
// Every call reads the file afresh and every write replaces it under a lock, so the
// user's processes see each other's values at once. Key paths use backslashes; a path
// that starts with one is taken from the root, any other below the open key. Key and
// value names compare without case.
//
//   TRegistry reg;
//   reg.SetRootKey(HKEY_LOCAL_MACHINE);
//   if (reg.OpenKey("SOFTWARE\\Zeqora\\Brevan20\\Capture", true))
//       reg.WriteInteger("Link", Handle);

#include <cstdint>
#include <string>

#include "platform/Classes.h"

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

ZQ_EXCEPTION_CLASS(ERegistryException, Exception);

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
public:
    TRegistry() = default;
    ~TRegistry() override;
    std::string ClassName() const override { return "TRegistry"; }

    // HKEY_CURRENT_USER at creation; setting it closes the open key.
    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value);
    // The open key's path below the root, without a leading backslash.
    const std::string& CurrentPath() const { return FCurrentPath; }
    bool HasCurrentKey() const { return FOpen; }

    // False when the key does not exist (and CanCreate is false), the path is bad or
    // the store cannot be read or written.
    bool OpenKey(const std::string& Key, bool CanCreate);
    bool OpenKeyReadOnly(const std::string& Key);
    void CloseKey();
    bool CreateKey(const std::string& Key);
    // Removes the key with everything below it.
    bool DeleteKey(const std::string& Key);
    bool KeyExists(const std::string& Key);

    // Values of the open key. A read of a missing value or of another type raises
    // ERegistryException, except ReadString, which answers "" for a missing value.
    // A write without an open key, or to a key opened read-only, raises too.
    bool ValueExists(const std::string& Name);
    bool DeleteValue(const std::string& Name);
    TRegDataType GetDataType(const std::string& Name);
    int ReadInteger(const std::string& Name);
    void WriteInteger(const std::string& Name, int Value);
    bool ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }
    void WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
    std::string ReadString(const std::string& Name);
    void WriteString(const std::string& Name, const std::string& Value);
    void WriteExpandString(const std::string& Name, const std::string& Value);
    // Bytes copied (at most BufSize); raises when the value is not binary or longer.
    int ReadBinaryData(const std::string& Name, void* Buffer, int BufSize);
    void WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize);

    void GetKeyNames(TStrings* Strings);
    void GetValueNames(TStrings* Strings);

private:
    // The full path ("HKEY_...\a\b") of Key as opened from here; empty when bad.
    std::string Resolve(const std::string& Key) const;
    std::string OpenPath() const;
    void Write(const std::string& Name, TRegDataType Type, const std::string& Data);

    HKEY FRootKey = HKEY_CURRENT_USER;
    std::string FCurrentPath;
    bool FOpen = false;
    bool FReadOnly = false;
};

// The store's file: "" puts back the default (for tests and tools).
void SetRegistryFile(const std::string& FileName);
std::string RegistryFile();
