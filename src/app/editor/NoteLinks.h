#pragma once
// The target that Copy As Link Target remembered; not saved.
#include <cstdint>

struct TNoteLinks {
    std::int32_t LinkTargetID = 0;
    std::int32_t LinkTargetLine = 0;
};

// A "file:here<ID>.<line>" link text, split as a click reads it.
struct TNoteLinkText {
    bool IsNoteLink = false;   // begins with the prefix, exactly as written
    std::int32_t ID = -1;      // -1 when the ID part is no number (also when there is no ".")
    std::int32_t Line = 0;     // 0 when the line part is no number
};

class QString;
class TRxRichEdit;
TNoteLinkText ParseNoteLink(const QString& text);

// The look of link text at the selection or insertion point: on, the link attribute, blue and
// underlined; off, no link, the editor font's colour and no underline.
void SetLinkLook(TRxRichEdit* note, bool on);
