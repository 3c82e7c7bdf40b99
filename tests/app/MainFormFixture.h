#pragma once
// A main window for tests: scripted dialogs, no settings of the user's, no event loop needed.
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/ScriptedDialogs.h"

#include <memory>

struct MainFormFixture {
    ScriptedDialogsScope Dialogs;
    std::unique_ptr<TMainForm> Form;

    explicit MainFormFixture(const TStartup& startup = {}) { Form = std::make_unique<TMainForm>(startup); }

    TTreeNodes& Nodes() { return Form->Nodes(); }
    TTreeNode* Root() { return Nodes().GetFirstNode(); }

    // A note under parent, made the way the add commands make them.
    TTreeNode* AddChild(TTreeNode* parent, const QString& title, int id = 0)
    {
        auto* note = new CNote;
        note->ID = id ? id : ++Form->LastNodeID;
        return Nodes().AddChildObject(parent, title, note);
    }
    void Idle() { Form->IdleDriver()->RunNow(); }
};
