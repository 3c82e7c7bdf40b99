#pragma once
// Every message box, question, input box, file/folder/font/colour dialog and the password prompt
// goes through this interface, so tests script the answers and never block.
#include "platform/values/TFontValue.h"
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

// Buttons and answers of message boxes, numbered as the old message boxes did.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum TMsgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };
enum TMsgIcon { miNone, miInformation, miWarning, miError, miQuestion };

struct TFileDialogRequest {
    QString Title;
    QString Filter;        // "Name(*.MT2)|*.MT2|..." as the old dialogs took it
    int FilterIndex = 1;   // 1-based
    QString FileName;
    QString DefaultExt;    // without the dot
    QString InitialDir;    // empty: where this dialog last took a file, at first the current folder
    bool OverwritePrompt = false;
    bool FileMustExist = false;
    bool PathMustExist = false;
};

struct TFileDialogAnswer {
    bool Ok = false;
    QString FileName;
    int FilterIndex = 1;
};

// What Object Properties shows of an object, and the scale it lets the user set.
struct TObjectPropertiesRequest {
    QString Kind;            // "Picture", or the object's class or file name
    QSize Pixels;            // the picture's own size in pixels; empty when it has none
    QSizeF BasePoints;       // the drawn size at 100 %, in points
    int ScaleX = 100;        // percent, in and out
    int ScaleY = 100;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // Returns one of TModalResult; defaultButton is the answer that Enter gives.
    virtual int MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                           TModalResult defaultButton = mrNone, TMsgIcon icon = miNone) = 0;
    // A plain message with an OK button and the application title as caption.
    virtual void ShowMessage(const QString& text) = 0;
    // An input box; false on cancel, value unchanged.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    virtual TFileDialogAnswer OpenFile(const TFileDialogRequest& request) = 0;
    virtual TFileDialogAnswer SaveFile(const TFileDialogRequest& request) = 0;
    // Empty on cancel.
    virtual QString BrowseFolder(const QString& caption, const QString& initialDir) = 0;
    virtual bool ChooseFont(TFontValue& font) = 0;
    virtual bool ChooseColor(TColor& color) = 0;
    // The password prompt: the typed text as typed, or empty on cancel.
    virtual QString AskPasswordText(const QString& prompt) = 0;
    // The time-stamp chooser: the chosen stamp, or empty when none was chosen.
    virtual QString AskTimeStampText() = 0;
    // Paste Special: the index of the chosen format, or -1 on cancel.
    virtual int ChoosePasteFormat(const QStringList& formats) = 0;
    // Object Properties: false on cancel; else the request's scale holds the new one.
    virtual bool ObjectProperties(TObjectPropertiesRequest& request) = 0;

    // The format chooser of a note's import (kind 1) or export (kind 2): 0 nothing chosen, 1 the
    // built-in RTF and TXT formats, 2 the text converters.
    virtual int ChooseFormat(int kind) = 0;
    // The print dialog on the given printer (the system's printers and print to file); false on
    // cancel. The choice is left in the printer.
    virtual bool ChoosePrinter(QPrinter& printer) = 0;
    // One of the program's own small forms (tip of the day, about box), shown modally; returns
    // QDialog's result code.
    virtual int ExecForm(QDialog& form) = 0;
};

// The format chooser through the dialogs in use.
int ChooseFormat(int kind);

// The dialogs in use; the Qt implementation unless a test installs another.
IDialogs& Dialogs();
void SetDialogs(std::unique_ptr<IDialogs> dialogs);
// Parent window for the Qt dialogs.
void SetDialogParent(QWidget* parent);
QWidget* DialogParent();

// Qt's "Name(*.a)|*.a|..." → "Name(*.a) (*.a *.A);;..." (extensions listed in both cases).
QString ToQtFilter(const QString& vclFilter);
