// What a form tells about its own state: whether it is in the middle of being shown and
// whether its window handle is being destroyed. The GUI layer's TForm implements it;
// code that only asks (CanFormShow) depends on nothing more.
#pragma once

class IFormState {
public:
    virtual bool FormShowing() const = 0;          // inside Show/ShowModal
    virtual bool FormDestroyingHandle() const = 0; // its window is being torn down

protected:
    ~IFormState() = default;
};
