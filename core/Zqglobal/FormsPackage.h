// What the runtime and the forms package's windows say to each other: the private
// messages and the search request record. The package's classes are found by name.
#pragma once

#include <cstdint>

namespace ZQFormsPackage {

// Search window: 0x9101 (0, the runtime) once after it is made; 0x9103 (0, address of a
// TJongmokRequest) on every request. Memo window: 0x9103 (the code, the runtime).
// Equal-day dialog: 0x9008 (the two values) before it shows, 0x9007 (address of an
// int32_t, address of an int32_t) after OK, the dialog writing the new values.
// Period dialog: 0x9201 (0, address of the 19 periods) before, 0x9200 (0, the same
// address) after OK, the dialog writing the periods back. Web form: 0x9006 (0, the
// zero-terminated address text).
constexpr unsigned UM_SETGLOBAL = 0x9101;
constexpr unsigned UM_QUERY = 0x9103;
constexpr unsigned UM_SETOPTION = 0x9008;
constexpr unsigned UM_GETOPTION = 0x9007;
constexpr unsigned UM_SETPERIODS = 0x9201;
constexpr unsigned UM_GETPERIODS = 0x9200;
constexpr unsigned UM_NAVIGATE = 0x9006;
// A window holding a symbol combo box takes its code with this message (WParam the code).
constexpr unsigned UM_CHANGEJONGMOK = 0x9004;

// Kind bits of a search request.
enum { kkStock = 1, kkJisu = 2, kkFutureOption = 12, kkMain = 16, kkFavorite = 1024 };

struct TJongmokRequest {
    int32_t Kinds;  // kind bits
    int32_t Flag;   // 0 or 1
    int32_t Caller; // the asking window; the chosen code goes back to it with UM_CHANGEJONGMOK
};

} // namespace ZQFormsPackage
