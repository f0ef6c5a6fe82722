// The data-list file: its header of field names and types and the rows below it.
#include "fuzz/FuzzTarget.h"

#include "core/Zqclasses/DataList.h"

FUZZ_TARGET(data_list)
{
    TZQDataList list;
    try {
        list.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(Data), Size));
    } catch (const Exception&) {
    }
}
