/*
 * Answers which form is active and which control has the focus by matching Qt's widgets against
 * the handle table, and reads or drops the shared mouse capture.
 */
#include "platform/Controls.h"

#include "platform/qt/ControlPeer.h"
#include "platform/Controls/Shared.h"

#include <QApplication>

using namespace zqctl;

TControl* GetCaptureControl() { return gCaptureControl; }

void ReleaseCapture() { gCaptureControl = nullptr; }

TCustomForm* FindActiveForm()
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    for (const auto& [handle, control] : HandleTable())
        if (WidgetOf(control) == active)
            return GetParentForm(control);
    return nullptr;
}

TWinControl* FindFocusedControl()
{
    // Climbing to parent widgets lets focus inside a composite control resolve to it.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        for (const auto& [handle, control] : HandleTable())
            if (WidgetOf(control) == w)
                return control;
    return nullptr;
}
