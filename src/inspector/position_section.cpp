// Where the actor stands: its position and rotation as key and value pairs, the only lines
// without a "text".

#include "inspector/info_entry.h"
#include "inspector/sections.h"
#include "inspector/text_buffer.h"
#include "labels/label_table.h"

namespace inspector {

void AppendPositionSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference) {
    if (!CanBuildSection(header, movie, reference)) {
        return;
    }
    using labels::Label;
    // The array's order is the order of the lines shown.
    const struct {
        Label label;
        float value;
    } lines[] = {
        {Label::POSITIONINFO_POSX, reference->position.x},
        {Label::POSITIONINFO_POSY, reference->position.y},
        {Label::POSITIONINFO_POSZ, reference->position.z},
        {Label::POSITIONINFO_ROTX, reference->rotation.x},
        {Label::POSITIONINFO_ROTY, reference->rotation.y},
        {Label::POSITIONINFO_ROTZ, reference->rotation.z},
    };
    TextBuffer text;
    GFxValue list = NewList(movie);
    const ReleaseOnExit releaseList(&list);
    for (const auto& line : lines) {
        GFxValue entry = NewEntry(movie);
        // Covers a throw between making the entry and appending it, such as from a failed member
        // set.
        const ReleaseOnExit releaseEntry(&entry);
        // The key is set before the value is formatted, because the second Format overwrites the
        // first text in the shared buffer.
        SetStringMember(&entry, movie, "key", text.Format("%s: ", labels::LabelText(line.label)));
        // Two decimals, with exact ties going to the even digit: 1.125 gives "1.12", and -0.001
        // gives "-0.00", keeping its sign.
        SetStringMember(&entry, movie, "value",
                        text.Format("%.2f", static_cast<double>(line.value)));
        SetFilterFlag(&entry, kFilterStandard);
        AppendAndRelease(&list, &entry);
    }
    // Attached only after the loop, so a throw part-way leaves the header without a half-filled
    // list.
    AttachSubList(header, &list);
}

}  // namespace inspector
