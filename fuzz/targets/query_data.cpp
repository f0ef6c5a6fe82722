// Query replies of every kind, checked against the kind and parsed into the head and
// row records.
#include "fuzz/FuzzTarget.h"

#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset.h"
#include "platform/Classes.h"

using namespace ZQCommon;

FUZZ_TARGET(query_data)
{
    fuzzing::Input in(Data, Size);
    std::uint8_t first = in.Byte();
    EQueryTR kind = EQueryTR(first % QUERY_TR_COUNT);
    std::string reply = in.Rest();
    static TZQQuery& q = *new TZQQuery;
    q.TRCheck = (first & 0x80) == 0;
    try {
        q.SetTR(kind);
        q.SetData(reinterpret_cast<const std::uint8_t*>(reply.data()), int(reply.size()));
        for (TZQRecordSet* set : {q.HeadSet(), q.BodySet()})
            for (int r = 0; r < set->RecordCount(); ++r)
                for (int f = 0; f < set->GetRecords(r)->GetCount(); ++f)
                    set->GetRecords(r)->GetFields(f)->GetAsString();
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
