#pragma once
// The entry points of the outside chart module, as the mini chart loads them by name
// from the module file in the program folder. The chart form talks to its mini chart
// only through numbered commands: ChartSetData towards the form, the installed callback
// back to the control (its first argument is the mini chart the form was made for).
// The entry points and the callback use the platform's one C calling convention.

#include <cstdint>
#include <string>
#include <vector>

class TApplication;
class TChartData;
class TForm;
class TWinControl;

// The module's file in the program folder.
inline const char* const ChartModuleFileName = "ZQChartModule.so";

extern "C" {
using TChartFunctor = int (*)(TWinControl* Owner, int Cmd, int A, int B, void* P, void* Q);

using TInitChartProc = TForm* (*)(TApplication* App, TWinControl* Owner, TChartData* Data, int Style);
using TSetFunctorProc = void (*)(TForm* Form, TChartFunctor Callback);
using TChartSetDataProc = int (*)(TForm* Form, int Cmd, int A, int B, void* P, void* Q);
using TChartInvalidateProc = void (*)(TForm* Form);
using TDestroyChartProc = void (*)(TForm* Form);
}

// What the stand-in module offers beside the entry points, for tests and the demo: every
// command it was sent with its arguments and a copy of the block it pointed at, scripted
// replies, and callbacks fired on request.
struct TChartModuleCommand {
    int Cmd = 0, A = 0, B = 0;
    void* P = nullptr;
    void* Q = nullptr;
    // The block P pointed at when it arrived: the 216-byte screen and 240-byte function
    // configuration of 30001 and 30002; for 30003 the panel count and ratios as doubles.
    std::vector<uint8_t> Block;
    std::vector<double> Ratios;
};

extern "C" {
// The commands a form was sent, oldest first (the latest 50,000 at least); null for an
// unknown form.
using TChartModuleLogProc = const std::vector<TChartModuleCommand>* (*)(TForm* Form);
using TChartModuleClearLogProc = void (*)(TForm* Form);
// From now on the form answers Cmd with Result (30075, 30076 and 30077 are computed
// from the drawn chart until scripted).
using TChartModuleScriptProc = void (*)(TForm* Form, int Cmd, int Result);
// Calls the installed callback with these arguments; its result, or 0 without one.
using TChartModuleFireProc = int (*)(TForm* Form, int Cmd, int A, int B, void* P, void* Q);
// Chart forms alive in the module.
using TChartModuleFormsProc = int (*)();
}

// One line of the log: "30003 a=0 b=1 p=0x... q=0".
inline std::string ChartModuleCommandText(const TChartModuleCommand& c)
{
    auto ptr = [](void* v) { return v ? std::to_string(reinterpret_cast<uintptr_t>(v)) : std::string("0"); };
    return std::to_string(c.Cmd) + " a=" + std::to_string(c.A) + " b=" + std::to_string(c.B) + " p=" + ptr(c.P) +
           " q=" + ptr(c.Q);
}
