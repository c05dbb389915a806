#pragma once
// The user interface's pointer events and hit test (being written).

namespace isle {

class InputState;

class UiSystem {
public:
    void DispatchPointer(const InputState& input) { (void)input; }
};

}  // namespace isle
