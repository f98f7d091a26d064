// "GetExtraData": the detailed description of the selected actor.

#include "ui/native_function.h"

void Zephyrlens_GetExtraData::Invoke(host::ui::FunctionCall*) {
    // The description's lines join here as they are built; until then the console receives the
    // result it passed in.
}
