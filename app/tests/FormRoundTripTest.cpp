// The program's windows are built in code; each is written to a form file and read back
// into a plain form, which writes the same file again: every published value of every
// control survives the trip.
#include <gtest/gtest.h>

#include "app/Addserverfrm.h"
#include "app/Loginsetupfrm.h"
#include "app/_fmlogsender.h"
#include "platform/testing/PublishedProbe.h"

namespace {

void ExpectRoundTrip(TForm& Form)
{
    SCOPED_TRACE(Form.ClassName());
    const std::string text = WriteFormText(&Form);
    TFormObject o = ParseFormText(text);
    o.ClassName = "TForm";   // the controls come from the file, not from the class
    TForm copy(nullptr);
    ASSERT_NO_THROW(ReadComponentTree(&copy, o)) << text;
    TFormObject again = WriteComponentTree(&copy);
    again.ClassName = Form.ClassName();
    const std::string back = FormObjectToText(again);
    EXPECT_TRUE(back == text) << LineDiff(text, back);
    EXPECT_EQ(copy.ComponentCount(), Form.ComponentCount());
}

TEST(FormRoundTrip, TheProgramsWindowsSurviveAFormFile)
{
    TfrmAddServer addServer(nullptr);
    ExpectRoundTrip(addServer);
    TfmLogSender logSender(nullptr);
    ExpectRoundTrip(logSender);
    TfrmLoginSetup setup(nullptr);
    ExpectRoundTrip(setup);
    // The updater window draws its animation and frame with controls of its own unit,
    // which no form file can create; it stays built in code.
}

} // namespace
