// Files dropped on the tree from a file manager: a tree clip goes under the selected note, a
// document opens after a question, anything else is refused.
#include "app/TMainForm.h"
#include "app/interchange/Templates.h"

#include "document/BranchRecord.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"

#include <QMimeData>
#include <QUrl>

QStringList DroppedLocalFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

void TMainForm::TreeDropFileTargetDrop()
{
    const QStringList files = std::exchange(Templates.DroppedFiles, {});
    if (files.isEmpty())
        return;
    // Only the first of several dropped files is taken.
    const QString path = files.first();
    const QString kind = FileKind(path);

    if (kind == QLatin1String(".mc2")) {
        TCommandScope scope(this);
        DisableUserInterface();
        SetActivity(QStringLiteral("Importing notes..."));
        TTreeNode* node = Nodes().Selected();
        Nodes().BeginUpdate();
        const bool imported = node && ImportTreeClip(path, node, bmAddChild);
        if (imported) {
            node->Expand(false);
            Doc.Modified = true;
        }
        Nodes().EndUpdate();
        if (!imported)
            Dialogs().ShowMessage(QStringLiteral("Bad file format or disk error!"));
        return;
    }
    if (kind == QLatin1String(".mt2")) {
        if (Dialogs().MessageBox(QStringLiteral("Open file ") + path + QStringLiteral("?"), AppTitle, mbYesNo, mrYes,
                                 miQuestion) != mrYes)
            return;
        if (!QuerySaveChanges())
            return;
        OpenDocument(path);
        return;
    }
    Dialogs().ShowMessage(QStringLiteral("Only Mirtanel File(*.MT2) or Clip File(*.MC2) are accepted"));
}
