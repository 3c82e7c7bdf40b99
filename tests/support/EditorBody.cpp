/*
 * Saves an editor's content into a byte array, and replaces a form's text within a load scope,
 * clearing the modified flag only after that scope has ended.
 */
#include "EditorBody.h"

#include "app/TMainForm.h"
#include "document/TDocument.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QBuffer>

namespace testsupport {
QByteArray Rtf(TRxRichEdit& editor)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    editor.SaveToStream(b);
    return b.data();
}

void LoadBody(TMainForm* form, const QString& text)
{
    {
        TMainForm::TEditorScope loading(form, TMainForm::TEditorScope::LoadAndProtect);
        form->Note->Clear();
        form->Note->SetSelText(text);
    }
    form->Doc.Modified = false;
}
}
