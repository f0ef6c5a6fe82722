// Form files: the text form parsed and printed (what prints parses again to the same
// text), read into a fresh form with every registered class of the platform, the
// controls and the core package and written back, and made into the form its first
// object names.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

#include "controls/Zqbrevan2vclreg.h"
#include "core/Zqpublished.h"
#include "platform/FormFile.h"
#include "platform/Forms.h"

FUZZ_TARGET(form_file)
{
    static const bool registered = [] {
        Zqbrevan2vclreg::Register();
        (void)ZQPublished::CoreClasses();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    try {
        const std::string printed = FormObjectToText(ParseFormText(text));
        if (FormObjectToText(ParseFormText(printed)) != printed)
            std::abort();
    } catch (const Exception&) {
    }
    try {
        TForm form(nullptr);
        ReadFormText(&form, text);
        WriteFormText(&form);
    } catch (const Exception&) {
    }
    try {
        // The form of whatever registered class the file's first object names.
        delete CreateFormFromText(text);
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
