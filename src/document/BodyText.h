#pragma once
// Plain-text views of note bodies: the characters the editor would hold for a body (paragraph
// breaks as U+2029, objects as U+FFFC), read without building a document, so a search can pass
// over bodies that cannot hold what it looks for. A view belongs to the bytes it was read from and
// is read again once the body changes.
#include <QString>
#include <vector>

class CNote;

// The view of the note's body, read now when it has none for the body it holds.
const QString& BodyText(CNote& note);
// Reads the views the notes lack, on all cores.
void PrepareBodyTexts(const std::vector<CNote*>& notes);
// True when the note holds a view of the body it holds now.
bool HasBodyText(const CNote& note);
