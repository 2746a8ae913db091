/*
 * Answers input queries from the current runtime's input state, which is refreshed at the start of
 * a frame, so queries throw when no runtime exists.
 */
#include "engine/core/Input.h"

#include "engine/core/Runtime.h"

namespace engine {

static InputState const& State() { return Runtime::Current().CurrentInput(); }

bool Input::GetBackKeyDown() { return State().backKeyDown; }
bool Input::GetPointerDown() { return State().pointerDown; }
bool Input::GetPointerUp() { return State().pointerUp; }
bool Input::GetPointer() { return State().pointerHeld; }
Vec2 Input::PointerPosition() { return State().pointerPosition; }
float Input::ScrollDelta() { return State().scrollDelta; }
// Refers to the runtime's own buffer; copy the text to keep it past this frame.
std::string const& Input::InputString() { return State().typedText; }

}
