// mt-dump: opens a ".mt2", ".mt1" or ".mc2" file through the program's own readers, without a
// window, and prints the tree and the bookmark groups. --save OUT writes the document back;
// --rtf prints each body's stored RTF too.
#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "document/TDocument.h"
#include "document/SafeSave.h"
#include "document/StorageError.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {

// The stream is one static object, so everything printed through it shares one buffer and keeps
// its order. Text may stay in that buffer until it is flushed, at the latest when the static is
// destroyed at exit.
QTextStream& Out()
{
    static QTextStream s(stdout);
    return s;
}

// The temporary stream flushes when it is destroyed, so the message can reach the terminal ahead
// of dump text still waiting in Out(). The result is the exit code, for main to return.
int Fail(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

// The cast to unsigned makes a negative colour print as its 32-bit pattern instead of with a minus
// sign. 255 gives 000000ff.
QString Hex(TColor c) { return QStringLiteral("%1").arg(quint32(c), 8, 16, QLatin1Char('0')); }

// A bold italic Arial of size 12 prints as "Arial" 12pt BI; with no style set, a dash takes the
// place of the letters.
QString Font(const TFontValue& f)
{
    QString style;
    if (f.Bold()) style += QLatin1Char('B');
    if (f.Italic()) style += QLatin1Char('I');
    if (f.Underline()) style += QLatin1Char('U');
    if (f.StrikeOut()) style += QLatin1Char('S');
    return QStringLiteral("\"%1\" %2pt %3").arg(f.Name).arg(f.Size).arg(style.isEmpty() ? QStringLiteral("-") : style);
}

QString Escaped(QString s)
{
    // Backslashes go first: doubled after the other replacements, they would also double the ones
    // those had just added, and a tab would print as \\t instead of \t.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QChar::ParagraphSeparator, QLatin1String("\\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

bool gPrintRtf = false;

void PrintTree(const TTreeNodes& nodes)
{
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext()) {
        // Each node must carry its note, because the fields are read straight from the result.
        const CNote* note = NoteOf(n);
        const QString indent(2 * n->Level(), QLatin1Char(' '));
        Out() << indent << "[" << n->Level() << "] #" << note->ID << " \"" << Escaped(n->Text()) << "\" font "
              << Font(note->TitleFont) << " colour " << Hex(note->TitleColor) << "/" << Hex(note->TitleBackColor)
              << (n->HasChildren() ? (n->Expanded() ? " expanded" : " collapsed") : "")
              << (note->Marked ? " marked" : "") << " sel " << note->SelStart << "+" << note->SelLength << '\n';
        // The body goes through the RTF reader into a fresh document, so the text shown is what
        // the reader made of it. Unsound RTF is marked, and whatever text arrived is still
        // printed.
        QTextDocument doc;
        const rtf::ReadResult r = rtf::ReadRtf(note->Content, &doc);
        Out() << indent << "    body " << note->Content.size() << " bytes" << (r.Ok ? "" : " (unsound RTF)") << ": \""
              << Escaped(doc.toPlainText()) << "\"\n";
        // Latin-1 maps each byte to one character, so no byte of the stored RTF is lost or merged
        // by decoding.
        if (gPrintRtf)
            Out() << indent << "    rtf \"" << Escaped(QString::fromLatin1(note->Content)) << "\"\n";
    }
}

void PrintBookmarks(const TBookmarkTables& marks)
{
    // The marks point at tree nodes, so the tree must still exist when this runs.
    for (int g = 0; g < marks.GroupCount(); ++g) {
        Out() << "group " << g << " \"" << marks.Groups.at(g) << "\":";
        for (int i = 0; i < marks.MarkCount[g]; ++i)
            Out() << " #" << NoteOf(marks.Marks[g][i])->ID << " \"" << Escaped(marks.Marks[g][i]->Text()) << "\"";
        Out() << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    // This must come before the QGuiApplication is constructed, since that is when Qt picks its
    // platform plugin. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path, password, saveTo;
    bool havePassword = false;
    for (int i = 0; i < args.size(); ++i) {
        // An option that lacks its value fails this test, is refused as a path because of its
        // dashes, and ends at the usage message. So does a second file name.
        if (args.at(i) == QLatin1String("--password") && i + 1 < args.size()) {
            password = args.at(++i);
            havePassword = true;
        } else if (args.at(i) == QLatin1String("--rtf")) {
            gPrintRtf = true;
        } else if (args.at(i) == QLatin1String("--save") && i + 1 < args.size()) {
            saveTo = args.at(++i);
        } else if (path.isEmpty() && !args.at(i).startsWith(QLatin1String("--"))) {
            path = args.at(i);
        } else {
            return Fail(QStringLiteral("usage: mt-dump FILE [--password P] [--rtf] [--save OUT]"));
        }
    }
    if (path.isEmpty())
        return Fail(QStringLiteral("usage: mt-dump FILE [--password P] [--rtf] [--save OUT]"));

    TDocument doc;
    TTreeNodes& nodes = doc.Nodes;
    int version = DocumentVersionFromPath(path);
    TDocumentHooks hooks;
    // The password is folded to lower case before it is handed over, so "Secret" is tried as
    // "secret". Without --password the answer is a null string and nobody is prompted.
    hooks.AskPassword = [&](const QString&) { return havePassword ? password.toLower() : QString(); };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Error when loading file"));
    const bool clip = QFileInfo(path).suffix().compare(QLatin1String("mc2"), Qt::CaseInsensitive) == 0;
    if (clip) {
        TBranchContext ctx = doc.BranchContext();
        try {
            // Records are read back to back through the same context until at most one byte is
            // left. In a file of 101 bytes, a record ending at 100 ends the loop.
            while (file.size() - file.pos() > 1)
                ReadBranch(file, nullptr, bmAddChild, 2, ctx);
        } catch (const EStorageError&) {
            // The nodes added before the error are printed, which shows how far reading got.
            PrintTree(nodes);
            return Fail(QStringLiteral("Error when loading file"));
        }
        // Only top-level nodes are counted, not the notes below them.
        Out() << "tree clip: " << nodes.TopCount() << " records\n";
    } else {
        const TReadResult r = ReadDocument(file, doc, version, path, hooks);
        if (r == TReadResult::WrongPassword)
            return Fail(QStringLiteral("Error Password"));
        // Unlike a wrong password, other failures print whatever tree was built.
        if (r != TReadResult::Ok) {
            PrintTree(nodes);
            return Fail(QStringLiteral("Error when loading file"));
        }
        Out() << "version " << version << (doc.PasswordVerifier.isEmpty() ? ", no password" : ", password")
              << "\ntree font " << Font(doc.TreeFont) << " colour " << Hex(doc.TreeFont.Color)
              << " background " << Hex(doc.TreeColor) << "\nnote font " << Font(doc.NoteFont) << " colour "
              << Hex(doc.NoteFont.Color) << " background " << Hex(doc.NoteColor) << '\n';
    }
    file.close();
    PrintTree(nodes);
    PrintBookmarks(doc.Bookmarks);
    // Flushing here puts the whole dump out before a save can report an error.
    Out().flush();

    if (!saveTo.isEmpty()) {
        // A clip reaches this point too, and is written by WriteDocument like a document.
        if (!SafeSaveFile(saveTo, [&](QIODevice& d) { return WriteDocument(d, doc); }))
            return Fail(QStringLiteral("Error when saving file"));
    }
    return 0;
}
