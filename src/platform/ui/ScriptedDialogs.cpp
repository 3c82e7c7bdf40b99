/*
 * Stands in for the user wherever code asks through the dialog interface. The Answer methods
 * append replies to one queue; each dialog method records a Call, then pulls the front reply
 * through Take, which checks its kind. Replies must therefore be queued in the order the program
 * will ask. A missing or mismatched reply adds a line to Failures and yields a cancel-like result,
 * so the calling code carries on instead of stopping. ScriptedDialogsScope installs such an object
 * and keeps a plain pointer to it for queuing and inspection.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <QDialog>
#include <QPrinter>

namespace {
ScriptedDialogs::Call MakeCall(const QString& kind, const QString& text = {}, const QString& caption = {})
{
    ScriptedDialogs::Call c;
    c.Kind = kind;
    c.Text = text;
    c.Caption = caption;
    return c;
}
}

ScriptedDialogs::Scripted ScriptedDialogs::MakeAnswer(const QString& kind, int result, bool ok, const QString& text)
{
    Scripted s;
    s.Kind = kind;
    s.Result = result;
    s.Ok = ok;
    s.Text = text;
    return s;
}


ScriptedDialogs& ScriptedDialogs::Answer(int modalResult)
{
    Answers.push_back(MakeAnswer(QStringLiteral("MessageBox"), modalResult));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerOk()
{
    Answers.push_back(MakeAnswer(QStringLiteral("ShowMessage"), mrOk, true));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerInput(bool ok, const QString& value)
{
    Answers.push_back(MakeAnswer(QStringLiteral("InputQuery"), 0, ok, value));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerFile(const QString& fileName, int filterIndex)
{
    // The kind "File" serves both OpenFile and SaveFile, so the script does not fix which of the
    // two is asked; the recorded Call tells them apart.
    Answers.push_back(MakeAnswer(QStringLiteral("File"), filterIndex, !fileName.isEmpty(), fileName));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerFolder(const QString& folder)
{
    Answers.push_back(MakeAnswer(QStringLiteral("BrowseFolder"), 0, !folder.isEmpty(), folder));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerFont(bool ok, const TFontValue& font)
{
    Scripted s = MakeAnswer(QStringLiteral("ChooseFont"), 0, ok);
    s.Font = font;
    Answers.push_back(s);
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerColor(bool ok, TColor color)
{
    Scripted s = MakeAnswer(QStringLiteral("ChooseColor"), 0, ok);
    s.Color = color;
    Answers.push_back(s);
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerPassword(const QString& text)
{
    // Ok is true even for an empty text, but AskPasswordText hands back only Text, so an empty
    // password and a failed Take look the same to its caller.
    Answers.push_back(MakeAnswer(QStringLiteral("AskPassword"), 0, true, text));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerTimeStamp(const QString& stamp)
{
    Answers.push_back(MakeAnswer(QStringLiteral("AskTimeStamp"), 0, !stamp.isEmpty(), stamp));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerPasteFormat(const QString& format)
{
    Answers.push_back(MakeAnswer(QStringLiteral("ChoosePasteFormat"), 0, !format.isEmpty(), format));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerObjectProperties(bool ok, int scaleX, int scaleY)
{
    Scripted s = MakeAnswer(QStringLiteral("ObjectProperties"), 0, ok);
    s.ScaleX = scaleX;
    s.ScaleY = scaleY;
    Answers.push_back(s);
    return *this;
}

// Every dialog method gets its reply here. On failure the reply carries mrCancel, Ok false, an
// empty Text and no Act, so each caller finds its own form of "cancelled" in it.
ScriptedDialogs::Scripted ScriptedDialogs::Take(const QString& kind, const QString& what)
{
    // Runs before the queue is looked at, so the callback may still queue the answer to this very
    // call. If it opens another dialog, that inner call takes its answer first.
    if (WhileOpen)
        WhileOpen();
    if (Answers.empty()) {
        Failures << QStringLiteral("no answer left for %1 \"%2\"").arg(kind, what);
        return MakeAnswer(kind, mrCancel, false);
    }
    // Copied before pop_front, which destroys the front element. The answer is used up even when
    // its kind is wrong: with ShowMessage and MessageBox queued, a MessageBox call consumes the
    // ShowMessage answer and fails, and the next call meets the MessageBox one.
    Scripted s = Answers.front();
    Answers.pop_front();
    if (s.Kind != kind) {
        Failures << QStringLiteral("expected %1 but the program asked %2 \"%3\"").arg(s.Kind, kind, what);
        return MakeAnswer(kind, mrCancel, false);
    }
    return s;
}

int ScriptedDialogs::MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                                TModalResult defaultButton, TMsgIcon)
{
    Call c = MakeCall(QStringLiteral("MessageBox"), text, caption);
    c.Buttons = int(buttons);
    c.DefaultButton = int(defaultButton);
    // Recorded before Take, so that WhileOpen already finds this dialog as the last entry in
    // Calls.
    Calls.push_back(c);
    // The scripted result goes back as it stands; it is not compared with the buttons offered.
    return Take(c.Kind, text).Result;
}

void ScriptedDialogs::ShowMessage(const QString& text)
{
    Calls.push_back(MakeCall(QStringLiteral("ShowMessage"), text));
    // The reply is dropped, but taking it keeps the queue in step and checks that a message was
    // expected here.
    Take(QStringLiteral("ShowMessage"), text);
}

bool ScriptedDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    Calls.push_back(MakeCall(QStringLiteral("InputQuery"), prompt, caption));
    const Scripted s = Take(QStringLiteral("InputQuery"), prompt);
    // After a cancel the caller's value stays as it was, even if the script supplied a text.
    if (s.Ok)
        value = s.Text;
    return s.Ok;
}

TFileDialogAnswer ScriptedDialogs::OpenFile(const TFileDialogRequest& request)
{
    Call c = MakeCall(QStringLiteral("OpenFile"), request.Title);
    c.File = request;
    Calls.push_back(c);
    const Scripted s = Take(QStringLiteral("File"), request.Title);
    // A cancel returns the filter the request came with. For a request with FilterIndex 3,
    // AnswerFile("a.txt") gives back 1, its default, while an empty file name gives back 3.
    return {s.Ok, s.Text, s.Ok ? s.Result : request.FilterIndex};
}

TFileDialogAnswer ScriptedDialogs::SaveFile(const TFileDialogRequest& request)
{
    Call c = MakeCall(QStringLiteral("SaveFile"), request.Title);
    c.File = request;
    Calls.push_back(c);
    const Scripted s = Take(QStringLiteral("File"), request.Title);
    return {s.Ok, s.Text, s.Ok ? s.Result : request.FilterIndex};
}

QString ScriptedDialogs::BrowseFolder(const QString& caption, const QString&)
{
    Calls.push_back(MakeCall(QStringLiteral("BrowseFolder"), caption));
    // Only Text counts here: an empty string means cancelled or no matching answer. The initial
    // folder is not recorded.
    return Take(QStringLiteral("BrowseFolder"), caption).Text;
}

bool ScriptedDialogs::ChooseFont(TFontValue& font)
{
    Calls.push_back(MakeCall(QStringLiteral("ChooseFont")));
    const Scripted s = Take(QStringLiteral("ChooseFont"), {});
    if (s.Ok)
        font = s.Font;
    return s.Ok;
}

bool ScriptedDialogs::ChooseColor(TColor& color)
{
    Calls.push_back(MakeCall(QStringLiteral("ChooseColor")));
    const Scripted s = Take(QStringLiteral("ChooseColor"), {});
    if (s.Ok)
        color = s.Color;
    return s.Ok;
}

QString ScriptedDialogs::AskPasswordText(const QString& prompt)
{
    Calls.push_back(MakeCall(QStringLiteral("AskPassword"), prompt));
    return Take(QStringLiteral("AskPassword"), prompt).Text;
}

QString ScriptedDialogs::AskTimeStampText()
{
    Calls.push_back(MakeCall(QStringLiteral("AskTimeStamp")));
    return Take(QStringLiteral("AskTimeStamp"), {}).Text;
}

// Turns the scripted format name into its position in the offered list. With "Text" and "Bitmap"
// offered, the answer "Bitmap" returns 1; "Picture" returns -1 and adds a failure; a cancel
// returns -1 without one of its own.
int ScriptedDialogs::ChoosePasteFormat(const QStringList& formats)
{
    Call c = MakeCall(QStringLiteral("ChoosePasteFormat"));
    c.Items = formats;
    Calls.push_back(c);
    const Scripted s = Take(QStringLiteral("ChoosePasteFormat"), formats.join(QLatin1Char(',')));
    if (!s.Ok)
        return -1;
    const int index = int(formats.indexOf(s.Text));
    if (index < 0)
        Failures << QStringLiteral("Paste Special did not offer \"%1\" (offered: %2)").arg(s.Text, formats.join(QStringLiteral(", ")));
    return index;
}

bool ScriptedDialogs::ObjectProperties(TObjectPropertiesRequest& request)
{
    Call c = MakeCall(QStringLiteral("ObjectProperties"), request.Kind);
    // Stored before the scales are written back below, so the Call keeps the values the dialog was
    // opened with.
    c.Object = request;
    Calls.push_back(c);
    const Scripted s = Take(QStringLiteral("ObjectProperties"), request.Kind);
    if (s.Ok) {
        request.ScaleX = s.ScaleX;
        request.ScaleY = s.ScaleY;
    }
    return s.Ok;
}

ScriptedDialogs& ScriptedDialogs::AnswerFormat(int choice)
{
    Answers.push_back(MakeAnswer(QStringLiteral("ChooseFormat"), choice, true));
    return *this;
}

int ScriptedDialogs::ChooseFormat(int kind)
{
    Call c = MakeCall(QStringLiteral("ChooseFormat"));
    c.Buttons = kind;
    Calls.push_back(c);
    const Scripted s = Take(QStringLiteral("ChooseFormat"), QString::number(kind));
    // A failed Take gives 0, the same as a scripted choice of 0; only Failures tells them apart.
    return s.Ok ? s.Result : 0;
}

ScriptedDialogsScope::ScriptedDialogsScope()
{
    auto d = std::make_unique<ScriptedDialogs>();
    // The raw pointer must be fetched before the move, which leaves d empty. Ownership goes to
    // SetDialogs, so the guard never deletes FDialogs itself.
    FDialogs = d.get();
    SetDialogs(std::move(d));
}

ScriptedDialogsScope::~ScriptedDialogsScope() { SetDialogs(nullptr); }

ScriptedDialogs& ScriptedDialogs::AnswerPrinter(const QString& pdfFile, qreal marginsMm)
{
    Scripted s = MakeAnswer(QStringLiteral("ChoosePrinter"), 0, !pdfFile.isEmpty(), pdfFile);
    s.MarginsMm = marginsMm;
    Answers.push_back(s);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerForm(std::function<int(QDialog&)> act)
{
    // Ok stays false here because ExecForm goes by whether Act is set, not by Ok.
    Scripted s = MakeAnswer(QStringLiteral("ExecForm"));
    s.Act = std::move(act);
    Answers.push_back(s);
    return *this;
}

bool ScriptedDialogs::ChoosePrinter(QPrinter& printer)
{
    Calls.push_back(MakeCall(QStringLiteral("ChoosePrinter")));
    const Scripted s = Take(QStringLiteral("ChoosePrinter"), {});
    if (s.Ok) {
        // Set explicitly so that the output is PDF even when the file name has no .pdf suffix.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.Text);
        // Zero is a real margin and is applied to all four sides; the default of -1 leaves the
        // printer's margins alone.
        if (s.MarginsMm >= 0)
            printer.setPageMargins(QMarginsF(s.MarginsMm, s.MarginsMm, s.MarginsMm, s.MarginsMm), QPageLayout::Millimeter);
    }
    return s.Ok;
}

int ScriptedDialogs::ExecForm(QDialog& form)
{
    Calls.push_back(MakeCall(QStringLiteral("ExecForm"), form.objectName(), form.windowTitle()));
    const Scripted s = Take(QStringLiteral("ExecForm"), form.objectName());
    // No event loop is started here: Act works on the form directly and its return value becomes
    // the dialog's result. Without an Act, or after a failed Take, the form counts as rejected.
    return s.Act ? s.Act(form) : int(QDialog::Rejected);
}
