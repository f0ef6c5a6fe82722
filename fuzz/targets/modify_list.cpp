// The adjustment file of the master folder (Modify.dat, delivered by the patch service):
// its lines split as delimited text, five integers taken from each line that has them.
#include "fuzz/FuzzTarget.h"

#include "app/Mainfrm.h"

FUZZ_TARGET(modify_list)
{
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    std::vector<TfrmAMain::TModifyRecord> records = TfrmAMain::ParseModifyList(bytes);
    // At most one record per line.
    size_t lines = 1;
    for (char c : bytes)
        lines += c == '\n';
    if (records.size() > lines)
        __builtin_trap();
}
