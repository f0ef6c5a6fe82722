// Settings files: the reader on their bytes, and now and then a write back through a
// file in a temporary folder.
#include "fuzz/FuzzTarget.h"

#include "platform/IniFiles.h"

FUZZ_TARGET(ini_file)
{
    static fuzzing::TempFolder folder;
    std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    try {
        auto sections = TIniFile::ParseBytes(bytes);
        if (Size > 0 && Data[0] % 64 == 0) {
            std::string file = folder.Write("a.ini", Data, Size);
            TIniFile ini(file);
            ini.WriteString(sections.empty() ? "Main" : sections.front().Name, "Key", "value");
            TStringList names;
            ini.ReadSections(names);
            for (int i = 0; i < names.Count(); ++i)
                ini.ReadSectionValues(names.Strings(i), names);
            folder.Clear();
        }
    } catch (const Exception&) {
    }
}
