// The master files: fixed records of every master kind, with the lookups the runtime
// makes on them.
#include "fuzz/FuzzTarget.h"

#include <memory>

#include "core/Zqglobal/Masters.h"

// The first byte picks one of eight master classes and the rest is loaded as that master's file
// bytes. Each loaded record's own codes and name are then looked up again through the shared base
// class, with the results ignored; an Exception just ends the input.
FUZZ_TARGET(master_file)
{
    fuzzing::Input in(Data, Size);
    std::uint8_t kind = in.Byte();
    std::string bytes = in.Rest();
    std::unique_ptr<TZQMaster> m;
    switch (kind % 8) {
    case 0: m = std::make_unique<TStockMaster>(); break;
    case 1: m = std::make_unique<TJisuMaster>(); break;
    case 2: m = std::make_unique<TFutureMaster>(); break;
    case 3: m = std::make_unique<TOptionMaster>(); break;
    case 4: m = std::make_unique<TInvestMaster>(); break;
    case 5: m = std::make_unique<TUsMaster>(); break;
    case 6: m = std::make_unique<TPcrMaster>(); break;
    default: m = std::make_unique<TPositionMaster>(); break;
    }
    try {
        int n = m->LoadFromMasterBytes(bytes.data(), bytes.size());
        for (int i = 0; i < n; ++i) {
            TZQMaster* r = m->GetMasters(i);
            m->IndexOfBCode(r->GetBCode());
            // The J code and J name may be null, so each is looked up only when present.
            if (const char* code = r->GetJCode())
                m->IndexOfJCode(code);
            if (const char* name = r->GetJName())
                m->IndexOfJName(name);
        }
    } catch (const Exception&) {
    }
}
