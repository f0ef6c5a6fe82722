// The formula editor's saved record: 26 letter records loaded into the editor, the
// formula rebuilt from them, its postfix form and the record saved again.
#include "fuzz/FuzzTarget.h"

#include <cstring>

#include "controls/Zqsearchedit.h"

FUZZ_TARGET(search_edit)
{
    static TZQSearchEdit* edit = new TZQSearchEdit(nullptr);
    TZQSearchEditInfo info{};
    std::memcpy(&info, Data, std::min(Size, sizeof info));
    try {
        edit->Load_Info(info);
        edit->Get_PostFix();
        TZQSearchEditInfo back{};
        edit->Save_Info(&back);
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
