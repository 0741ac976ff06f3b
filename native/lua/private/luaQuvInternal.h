#pragma once
// Shared between the files of the scripting layer only.

namespace luaQuv {
// Forgets the references handed out on a state that is being closed.
void resetRefs();
// True when the last failed protected call raised a value that was not a string.
bool lastErrorWasNotString();
// Forgets the class metatables and the cached texts of a state that is being closed.
void forgetClassMetatables();
}  // namespace luaQuv
