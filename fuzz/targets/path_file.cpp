// The path-replacement file and the folder macros of a configured path.
#include "fuzz/FuzzTarget.h"

#include "core/Zqglobal/Folders.h"
#include "platform/Classes.h"

FUZZ_TARGET(path_file)
{
    fuzzing::Input in(Data, Size);
    std::string path = in.Bytes(in.Byte() % 64);
    std::string file = in.Rest();
    TZQFolders folders;
    folders.PathFile.clear();
    try {
        folders.ConvertFullPathWith("$(WORK)" + path, file);
    } catch (const Exception&) {
    }
}
