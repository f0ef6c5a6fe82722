// The code page 949 codec: decoding, encoding what came out, cutting at character
// boundaries and the fixed fields.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>

#include "platform/Codec.h"

FUZZ_TARGET(codec)
{
    std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    std::size_t cut = Size ? Data[0] : 0;
    std::string utf8 = FromCp949(bytes);
    std::string back;
    if (TryToCp949(utf8, back) && FromCp949(back) != utf8)
        std::abort(); // what encodes decodes to itself
    ToCp949Lossy(utf8);
    std::string_view part = CutCp949(bytes, cut);
    if (part.size() > cut || bytes.substr(0, part.size()) != part)
        std::abort();
    if (ToCp949Lossy(CutUtf8ToCp949(utf8, cut)).size() > cut)
        std::abort();
    ReadCp949Field(Data, Size);
    RawField(Data, Size);
    // Raw input is no UTF-8: the encoder refuses or replaces, never reads past it.
    TryToCp949(bytes, back);
    ToCp949Lossy(bytes);
}
