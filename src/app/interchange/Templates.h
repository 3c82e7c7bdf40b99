#pragma once
// The template list on the main tool bar, and the files of the last drop on the tree.
#include <QStringList>

class QString;
class TDropDownComboBox;

// The kind of a template or dropped file: its extension from the last ".", in lower case.
QString FileKind(const QString& name);

struct TTemplates {
    TDropDownComboBox* TemplateList = nullptr;
    QStringList DroppedFiles;   // the paths of the running drop, in the order the drop gave them
};
