#pragma once
// Icons and type names for the file dialogs, told by a file's name only. Qt's own provider reads
// the start of every file it lists, so a dialog showing /proc waits for ever on /proc/kmsg, and
// one on a slow mount reads every file in the folder.
#include <QFileIconProvider>

class TFileTypeByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The one the program's file dialogs share.
    static TFileTypeByName* Shared();
};
