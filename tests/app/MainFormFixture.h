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

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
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

// How much of a harmless input (a Shift press, a wheel turn of nothing) gets past the
// application's filters to the widget: 2 both, 0 neither. Busy mode lets none through.
inline int InputReaching(QWidget* widget)
{
    struct Probe : QObject {
        int Seen = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            Seen += e->type() == QEvent::KeyPress || e->type() == QEvent::Wheel;
            return false;
        }
    } probe;
    widget->installEventFilter(&probe);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(widget, &key);
    const QPointF at(1, 1);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(widget, &wheel);
    widget->removeEventFilter(&probe);
    return probe.Seen;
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
    // The parts busy mode greys that are greyed now: the bars, the panel of tree and editor, the
    // top menus (by caption).
    QStringList GreyedParts() const
    {
        QStringList greyed;
        for (const char* name : {"ToolBar", "TreeBar", "EditBar", "BackPanel"})
            if (!Child<QWidget>(*Form, name)->isEnabled())
                greyed << QString::fromLatin1(name);
        for (QMenu* m : Form->TopMenus())
            if (!m->menuAction()->isEnabled())
                greyed << m->title();
        return greyed;
    }
    QStringList AllGreyable() const
    {
        QStringList all{"ToolBar", "TreeBar", "EditBar", "BackPanel"};
        for (QMenu* m : Form->TopMenus())
            all << m->title();
        return all;
    }
};
