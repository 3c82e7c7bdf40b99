#pragma once
// The editor's body for the window's tests: what it would store, and a body loaded the way a note
// is loaded (no change, nothing to undo).
#include <QByteArray>
#include <QString>

class TMainForm;
class TRxRichEdit;

namespace testsupport {
QByteArray Rtf(TRxRichEdit& editor);
void LoadBody(TMainForm* form, const QString& text);
}
