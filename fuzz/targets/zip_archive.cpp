// Zip archives from the server: the entry list and the extraction into a base folder of
// a temporary folder, which no entry may leave.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Zip.h"

FUZZ_TARGET(zip_archive)
{
    static fuzzing::TempFolder folder;
    std::string archive = folder.Write("in.zip", Data, Size);
    try {
        TZipBuilder::List(archive);
    } catch (const Exception&) {
    }
    {
        TZipBuilder zip;
        zip.ZipFileName = archive;
        zip.ExtrBaseDir = folder.Path() + "/out";
        zip.MaxExtractBytes = 8u << 20; // what a fuzz input may unpack to, kept small
        std::filesystem::create_directories(zip.ExtrBaseDir);
        try {
            zip.Extract();
        } catch (const Exception&) {
        }
    }
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path(), ec)) {
        std::string name = e.path().filename().string();
        if (name != "in.zip" && name != "out")
            std::abort(); // an entry left its base folder
    }
    folder.Clear();
}
