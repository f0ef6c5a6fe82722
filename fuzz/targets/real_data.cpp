// Real-time bodies of every kind, parsed into the component's records, and the packet
// path that hands them to the data links.
#include "fuzz/FuzzTarget.h"

#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset.h"
#include "platform/Classes.h"

using namespace ZQCommon;

FUZZ_TARGET(real_data)
{
    fuzzing::Input in(Data, Size);
    ERealTR kind = ERealTR(in.Byte() % REAL_TR_COUNT);
    int tr = GetWireRealTR(kind);
    std::string body = in.Rest();
    static TZQReal& real = *new TZQReal;
    try {
        real.SetTR(kind);
        real.DoParser(tr, 0, reinterpret_cast<const std::uint8_t*>(body.data()), int(body.size()));
        for (TZQRecordSet* set : {real.BodySet(), real.DataSet()})
            for (int r = 0; r < set->RecordCount(); ++r)
                for (int f = 0; f < set->GetRecords(r)->GetCount(); ++f)
                    set->GetRecords(r)->GetFields(f)->GetAsString();
        if (body.size() >= TR_HEADER_SIZE)
            real.SetData(reinterpret_cast<const std::uint8_t*>(body.data()), int(body.size()));
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
