#pragma once
// Settings files with the system's rules: section and key names compare without
// case, the first of duplicate sections or keys counts, blanks around names and
// values are dropped and a value in matching quotes loses them. The file is code page
// 949 on disk; a read sees what is on disk now (the parsed file is kept only while
// the file stays unchanged), and every write goes through to the file at once. Comments, blank and unknown lines stay where they are.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"

ZQ_EXCEPTION_CLASS(EIniFileException, Exception);

class TIniFile : public TObject {
public:
    explicit TIniFile(const std::string& FileName) : FFileName(FileName) {}
    std::string ClassName() const override { return "TIniFile"; }
    const std::string& FileName() const { return FFileName; }

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    // Line breaks in a value become blanks (a value is one line). Raises
    // EIniFileException "Unable to write to <file>" when the file cannot be written,
    // ECodecError when code page 949 cannot hold the text.
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    // Decimal, or hexadecimal written "0x..."; anything else gives Default.
    int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
    void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
    // Any integer but 0 is true; written as 1 and 0.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

    void ReadSection(const std::string& Section, TStrings& Strings) const;       // the keys
    void ReadSections(TStrings& Strings) const;
    void ReadSectionValues(const std::string& Section, TStrings& Strings) const; // key=value
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Ident) const;
    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    // Writes normally go to the file at once. After BeginUpdate they are held (reads see
    // them) until UpdateFile writes the whole file once, through a new file and a rename;
    // writes still held when the object goes are dropped.
    void BeginUpdate();
    void UpdateFile();

    struct Cache;   // the parsed file (inside the platform only)

    // The reader on bytes in memory, as a file holding them reads: every section (first
    // of duplicates) with its "key=value" lines (first of duplicate keys).
    struct TSection {
        std::string Name;
        std::vector<std::string> Values;
    };
    static std::vector<TSection> ParseBytes(std::string_view Bytes);

private:
    std::string FFileName;
    mutable std::shared_ptr<Cache> FCache;
};
