// The text tree: a text cut by a limiter into children and each by a delimiter into call
// and value, read back and written again.
#include "fuzz/FuzzTarget.h"

#include "core/Zqclasses/Node.h"

FUZZ_TARGET(text_tree)
{
    fuzzing::Input in(Data, Size);
    std::string delimiter = in.Bytes(in.Byte() % 4 + 1);
    std::string limiter = in.Bytes(in.Byte() % 4 + 1);
    std::string text = in.Rest();
    TZQNode node;
    try {
        node.SetDelimiter(delimiter);
        node.SetLimiter(limiter);
        node.SetText(text);
        std::string again = node.GetText();
        node.SetCallText(node.GetCallText());
        node.SetValueText(node.GetValueText());
        TZQNode copy;
        copy.SetDelimiter(delimiter);
        copy.SetLimiter(limiter);
        copy.SetText(again);
    } catch (const Exception&) {
    }
}
