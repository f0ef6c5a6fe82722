#pragma once
// The built-in layouts of the data components, as data: for every real-time kind the body
// and data-row layouts with the place each field comes from in a packet body, and for
// every query kind the parameter, head and row layouts with the request it is sent as and
// where each head and row field lies in the reply.
#include "core/Zqcommon/Packet.h"

#include <cstdint>
#include <string>
#include <vector>

class TZQRecord;
class TZQRecordInfo;
class TZQRecordSet;

namespace ZQLayouts {

// How a field is taken from the wire.
enum class TRead : uint8_t {
    None,  // left empty
    Code,  // the packet header's symbol code (passed in by the parser)
    Int32,
    Int16,
    Byte,  // stored as CHAR, or as UCHAR where the layout says so
    Text,  // zero-terminated code page 949, at most Width bytes
};
enum class TTrim : uint8_t { None, Right, Both };

struct TField {
    std::string Line; // the schema line as the layout text holds it
    TRead Read = TRead::None;
    int Offset = 0;
    int Width = 0;    // text bytes at most
    TTrim Trim = TTrim::None;
};

// Layout lines with their wire places, for the tables.
inline TField CodeLine(std::string line) { return {std::move(line), TRead::Code, 0, 0, TTrim::None}; }
inline TField IntLine(std::string line, int at) { return {std::move(line), TRead::Int32, at, 0, TTrim::None}; }
inline TField ShortLine(std::string line, int at) { return {std::move(line), TRead::Int16, at, 0, TTrim::None}; }
inline TField ByteLine(std::string line, int at) { return {std::move(line), TRead::Byte, at, 0, TTrim::None}; }
inline TField TextLine(std::string line, int at, int width, TTrim trim = TTrim::None)
{
    return {std::move(line), TRead::Text, at, width, trim};
}
// A line the parser leaves empty (and the parameter lines, which have no reply place).
inline TField PlainLine(std::string line) { return {std::move(line), TRead::None, 0, 0, TTrim::None}; }

// The last byte a field reads, counted like its offset (0 for fields not read).
int FieldEnd(const TField& f);
// The lines, each ended by CR LF.
std::string LayoutText(const std::vector<TField>& fields);

struct TRealLayout {
    std::vector<TField> Body; // offsets from the start of the body
    std::vector<TField> Rows; // offsets from the start of a row
    int RowCount = 0;         // rows at the start of the body
    int RowSize = 0;
    // REAL_ST2 and REAL_UP1: the body is a 32-bit count and that many records of this
    // size, each filling one body record; 0 for the other kinds.
    int RecordSize = 0;
};
// The layout of a kind; an empty one for REAL_NO and values out of range.
const TRealLayout& RealLayout(ZQCommon::ERealTR kind);

// One value of a request: a parameter field (or the component's site) at an offset.
enum class TSend : uint8_t { Int32, Int16, Byte, Text20, Site };
struct TParamSlot {
    int Offset;
    int Field; // parameter field index; unused for Site
    TSend Send;
};

struct TQueryLayout {
    int RequestLength = 0;          // total bytes of the request
    std::vector<TParamSlot> Request;
    std::vector<TField> Param;      // the parameter layout (no wire places)
    std::vector<TField> Head;       // offsets from the start of the reply
    int CountField = -1;            // head field with the row count
    std::vector<TField> Body;       // row offsets; reply offsets when SingleRecord
    int RowStart = 0;               // reply offset of the first row
    bool SingleRecord = false;      // QUERY_B13: no rows, one body record
    int ContentLengthField = -1;    // SingleRecord: the field that gives the text's length
};
const TQueryLayout& QueryLayout(ZQCommon::EQueryTR kind);

// Stores the value `f` describes into field `index` of `record`, read from `base` of
// which `available` bytes may be read; a field whose bytes are not all there stays
// empty. `infos` gives the field's type for byte fields.
void ReadField(TZQRecord* record, const TZQRecordInfo* infos, int index, const TField& f,
               const uint8_t* base, int available, int code);
// Fills record `index` of the set from `fields`, as far as the set has fields.
void ReadRecord(TZQRecordSet* set, int index, const std::vector<TField>& fields,
                const uint8_t* base, int available, int code);

} // namespace ZQLayouts
