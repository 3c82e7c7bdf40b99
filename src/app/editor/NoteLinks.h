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
TNoteLinkText ParseNoteLink(const QString& text);
