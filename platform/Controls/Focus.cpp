#include "platform/Controls.h"

#include "platform/qt/ControlPeer.h"
#include "platform/Controls/Shared.h"

#include <QApplication>

using namespace zqctl;

TControl* GetCaptureControl() { return gCaptureControl; }

void ReleaseCapture() { gCaptureControl = nullptr; }

TWinControl* FindFocusedControl()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        for (const auto& [handle, control] : HandleTable())
            if (WidgetOf(control) == w)
                return control;
    return nullptr;
}
