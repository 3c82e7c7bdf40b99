#pragma once
// A dialog interface for tests: answers come from a script queued in advance; every call is
// recorded. A call with no answer left records a failure and answers "cancel".
#include "platform/ui/Dialogs.h"
#include <QVariant>
#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public IDialogs {
public:
    struct Call {
        QString Kind;      // "MessageBox", "ShowMessage", "InputQuery", "OpenFile", "SaveFile",
                           // "BrowseFolder", "ChooseFont", "ChooseColor", "AskPassword",
                           // "AskTimeStamp", "ChoosePasteFormat", "ObjectProperties",
                           // "ChooseFormat" (Buttons holds the kind), "ChoosePrinter",
                           // "ExecForm" (Text: the form's object name)
        QString Text;      // the message, prompt or dialog title
        QString Caption;
        int Buttons = -1;
        int DefaultButton = -1;
        TFileDialogRequest File;
        QStringList Items;               // the formats offered by Paste Special
        TObjectPropertiesRequest Object; // what Object Properties was shown
    };

    // Queue the answers, in the order the calls will come.
    ScriptedDialogs& Answer(int modalResult);                 // MessageBox
    ScriptedDialogs& AnswerOk();                              // ShowMessage
    ScriptedDialogs& AnswerInput(bool ok, const QString& value = {});
    ScriptedDialogs& AnswerFile(const QString& fileName, int filterIndex = 1); // empty: cancel
    ScriptedDialogs& AnswerFolder(const QString& folder);
    ScriptedDialogs& AnswerFont(bool ok, const TFontValue& font = {});
    ScriptedDialogs& AnswerColor(bool ok, TColor color = 0);
    ScriptedDialogs& AnswerPassword(const QString& text);
    ScriptedDialogs& AnswerTimeStamp(const QString& stamp);          // empty: nothing chosen
    ScriptedDialogs& AnswerPasteFormat(const QString& format);       // by name; empty: cancel
    ScriptedDialogs& AnswerObjectProperties(bool ok, int scaleX = 100, int scaleY = 100);
    ScriptedDialogs& AnswerFormat(int choice);                // ChooseFormat: 0, 1 or 2
    // ChoosePrinter: print to this PDF file (empty: cancel).
    // marginsMm >= 0: the user also set the page margins (every side) in the dialog.
    ScriptedDialogs& AnswerPrinter(const QString& pdfFile, qreal marginsMm = -1);
    // ExecForm: acts on the shown form (clicks its buttons, ...) and returns its result code;
    // without an action the form is closed from its title bar (rejected).
    ScriptedDialogs& AnswerForm(std::function<int(QDialog&)> act = {});

    // Runs while each dialog is "open", before its answer is taken: what the dialog's own event
    // loop would run meanwhile (idle passes, timers).
    std::function<void()> WhileOpen;

    std::vector<Call> Calls;
    QStringList Failures;       // calls that found no answer or an answer of another kind
    bool AllAnswered() const { return Answers.empty(); }

    int MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                   TModalResult defaultButton, TMsgIcon icon) override;
    void ShowMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    TFileDialogAnswer OpenFile(const TFileDialogRequest& request) override;
    TFileDialogAnswer SaveFile(const TFileDialogRequest& request) override;
    QString BrowseFolder(const QString& caption, const QString& initialDir) override;
    bool ChooseFont(TFontValue& font) override;
    bool ChooseColor(TColor& color) override;
    QString AskPasswordText(const QString& prompt) override;
    QString AskTimeStampText() override;
    int ChoosePasteFormat(const QStringList& formats) override;
    bool ObjectProperties(TObjectPropertiesRequest& request) override;
    int ChooseFormat(int kind) override;
    bool ChoosePrinter(QPrinter& printer) override;
    int ExecForm(QDialog& form) override;

private:
    struct Scripted {
        QString Kind;
        int Result = 0;
        bool Ok = false;
        QString Text;
        TFontValue Font;
        TColor Color = 0;
        int ScaleX = 100, ScaleY = 100;
        qreal MarginsMm = -1;
        std::function<int(QDialog&)> Act;
    };
    std::deque<Scripted> Answers;
    Scripted Take(const QString& kind, const QString& what);
    static Scripted MakeAnswer(const QString& kind, int result = 0, bool ok = false, const QString& text = {});
};

// Installs a ScriptedDialogs for the lifetime of the guard and gives it back.
class ScriptedDialogsScope {
public:
    ScriptedDialogsScope();
    ~ScriptedDialogsScope();
    ScriptedDialogs& operator*() { return *FDialogs; }
    ScriptedDialogs* operator->() { return FDialogs; }
private:
    ScriptedDialogs* FDialogs;
};
