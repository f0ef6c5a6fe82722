// The order grid's texts in a form file: its settings and its columns, each read into a
// fresh grid. A text that is taken must write back to a text that reads again to itself;
// one that is refused leaves the grid as it was.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>

#include "outside/ZQBrevan2Data/Zqordergrid.h"

FUZZ_TARGET(order_grid_texts)
{
    fuzzing::StartApplication();
    fuzzing::Input in(Data, Size);
    const bool columns = in.Byte() & 1;
    const std::string text = in.Rest();
    TZQOrderGrid grid(nullptr);
    const std::string info = grid.InfoText(), poles = grid.PoleText();
    try {
        if (columns)
            grid.SetPoleText(text);
        else
            grid.SetInfoText(text);
    } catch (const Exception&) {
        if (grid.InfoText() != info || grid.PoleText() != poles)
            std::abort();   // a refused text changed the grid
        fuzzing::Settle();
        return;
    }
    const std::string writtenInfo = grid.InfoText(), writtenPoles = grid.PoleText();
    TZQOrderGrid again(nullptr);
    again.SetInfoText(writtenInfo);
    again.SetPoleText(writtenPoles);
    if (again.InfoText() != writtenInfo || again.PoleText() != writtenPoles)
        std::abort();
    fuzzing::Settle();
}
