#pragma once
// A main window for tests: scripted dialogs, no settings of the user's, no event loop needed.
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/settings/FileTypeRegistration.h"
#include "platform/settings/TRegistry.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <memory>

// Each window of a test reads and writes a settings file of its own, and no desktop tool runs.
struct SettingsIsolation {
    QTemporaryDir Dir;
    SettingsIsolation()
    {
        TRegistry::SetLocation(Dir.filePath(QStringLiteral("settings.conf")));
        SetDefaultToolRunner([](const QString&, const QStringList&) { return true; });
        // A new document at start, even once a guide document is installed (a first start
        // would open it).
        TRegistry reg;
        reg.WriteString(QStringLiteral("Recent File 1"), QStringLiteral("Untitled"));
        reg.Flush();
    }
    ~SettingsIsolation()
    {
        TRegistry::SetLocation(QString());
        SetDefaultToolRunner({});
    }
};

// A part of the window by its object name; a missing one ends the run, naming it.
template <class T>
T* Child(const QObject& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

struct MainFormFixture {
    SettingsIsolation Settings;
    ScriptedDialogsScope Dialogs;
    std::unique_ptr<TMainForm> Form;

    explicit MainFormFixture(const TStartup& startup = {}) { Form = std::make_unique<TMainForm>(startup); }

    TTreeNodes& Nodes() { return Form->Nodes(); }
    TTreeNode* Root() { return Nodes().GetFirstNode(); }

    // A note under parent, made the way the add commands make them.
    TTreeNode* AddChild(TTreeNode* parent, const QString& title, int id = 0)
    {
        auto* note = new CNote;
        note->ID = id ? id : ++Form->Doc.LastNodeID;
        return Nodes().AddChildObject(parent, title, note);
    }
    void Idle() { Form->IdleDriver()->RunNow(); }
};
