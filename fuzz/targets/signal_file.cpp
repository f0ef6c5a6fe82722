// The signal file's four slots of terms and the parameter table they name.
#include "fuzz/FuzzTarget.h"

#include <stdexcept>

#include "signals/Signal_manager/Manager.h"

FUZZ_TARGET(signal_file)
{
    fuzzing::Input in(Data, Size);
    std::uint16_t split = in.U16();
    std::string params = in.Bytes(split % 2048);
    std::string signal = in.Rest();
    TSignalManager manager("/nonexistent");
    try {
        manager.Load_SignalBytes(signal, params);
    } catch (const std::exception&) {
    }
}
