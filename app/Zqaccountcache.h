#pragma once
// The id and password of the last login, kept across the restart that follows an update.
//
// They live in a reserved area of a copy of the program (the ".alt" file beside it):
// the marker, the block length in decimal digits ended by "|", blanks, then the block.
// The block holds the text id + 0x01 + password, encrypted and authenticated with a
// random key of the user's own, kept in a file only the user can read (mode 0600):
//
//   block = nonce (24 bytes) + tag (16) + ciphertext (length - 40)
//
// so a block of 100 bytes holds a text of 60. The program carries such an area
// (AccountCacheArea); its marker is AccountCacheMarker().

#include <string>

#include "platform/Classes.h"

class TZQAccountCache : public TComponent {
public:
    explicit TZQAccountCache(TComponent* AOwner = nullptr);
    // The password is wiped from memory when it goes: replaced, cleared or destroyed.
    ~TZQAccountCache() override;
    std::string ClassName() const override { return "TZQAccountCache"; }

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // 13 characters ending with "|", found only where the area begins.
    const std::string& Marker() const { return FMarker; }
    void SetMarker(const std::string& Value) { FMarker = Value; }
    const std::string& Id() const { return FId; }
    void SetId(const std::string& Value) { FId = Value; }
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& Value);
    // The user's key file; empty (the default) means "account.key" in the user's config
    // folder.
    const std::string& KeyFile() const { return FKeyFile; }
    void SetKeyFile(const std::string& Value) { FKeyFile = Value; }

    // Fills id and password from the file. A block that was never written by this user's
    // key (or was changed) gives empty values.
    void Load();
    // Writes id and password into the file, making the key when the user has none.
    void Save();

    static constexpr char Separator = 0x01;
    // Bytes a block spends on the nonce and the tag.
    static constexpr int Overhead = 40;

private:
    std::string KeyPath() const;

    std::string FFileName;
    std::string FMarker;
    std::string FId;
    std::string FPassword;
    std::string FKeyFile;
};

// The reserved area the program carries and its marker.
const char* AccountCacheArea();
std::string AccountCacheMarker();

// A secret sealed with the same per-user key as the cache (made when the user has none),
// as Base64 text for a settings file; and opened again. Opening gives false for text that
// this user's key did not seal (also for text typed into the file by hand).
std::string SealSecret(const std::string& Plain, const std::string& KeyFile = "");
bool OpenSealedSecret(const std::string& Sealed, std::string& Plain, const std::string& KeyFile = "");
