#pragma once
// The template list on the main tool bar, and the files of the last drop on the tree.
#include <QStringList>

class TDropDownComboBox;

struct TTemplates {
    TDropDownComboBox* TemplateList = nullptr;
    QStringList DroppedFiles;   // the paths of the running drop, in the order the drop gave them
};
