// Paste of a 10,000-note branch through the notes clipboard on a shown main window, against
// ReadBranch of the same clip into a bare node list; goal: the paste costs at most 1.5 times the
// bare read. Both take turns, best of five each, so a shared machine's load falls alike on both.
// The paste's busy mode, its status text painted at once and the window painted between chunks
// cost a fixed few milliseconds: with near-empty bodies (body bytes 0) they weigh far more.
//
//   bench_tree_clip_paste [notes] [body bytes, default 2048]
#include "BenchHome.h"
#include "app/LastResort.h"
#include "app/TMainForm.h"
#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "document/TDocument.h"
#include "document/TreeClipboardFile.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

double Seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

QByteArray MakeBody(std::mt19937& rng, int bytes)
{
    static const char* words[] = {"note", "tree", "meeting", "Tuesday", "project", "budget", "draft", "review",
                                  "garden", "letter", "invoice", "the", "and", "of", "to", "in", "for", "with"};
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                     "\\viewkind4\\uc1\\pard\\f0\\fs24 ";
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1), style(0, 30);
    while (out.size() < bytes) {
        const int s = style(rng);
        out += s == 0 ? "\\b " : s == 1 ? "\\b0 " : s == 2 ? "\\par\r\n" : "";
        out += words[pick(rng)];
        out += ' ';
    }
    out += "\\par\r\n}\r\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchHome home;  // the clipboard file goes to this run's own runtime folder
    TApplication app(argc, argv);
    ScriptedDialogsScope dialogs;   // a failure message must not block
    const QStringList args = app.arguments().mid(1);
    const int notes = args.size() > 0 ? args[0].toInt() : 10000;
    const int bodyBytes = args.size() > 1 ? args[1].toInt() : 2048;

    TMainForm form(TStartup{});
    form.NewClick();   // a fresh home opens the guide: the notes here start from File > New
    form.ShowTipOnStart = false;  // its dialog would count as a failure below
    form.show();
    QApplication::processEvents();
    TTreeNodes& nodes = form.Nodes();
    TTreeNode* root = nodes.GetFirstNode();
    std::mt19937 rng(2000);
    auto add = [&](TTreeNode* parent, const QString& title) {
        auto* note = new CNote;
        note->ID = ++form.Doc.LastNodeID;
        note->Content = MakeBody(rng, bodyBytes);
        return nodes.AddChildObject(parent, title, note);
    };
    nodes.BeginUpdate();
    TTreeNode* branch = add(root, QStringLiteral("Branch"));
    TTreeNode* folder = branch;
    for (int i = 1; i < notes; ++i) {
        TTreeNode* n = add(i % 100 == 1 ? branch : folder, QStringLiteral("Note %1").arg(i));
        if (i % 100 == 1)
            folder = n;
    }
    TTreeNode* target = add(root, QStringLiteral("Target"));
    nodes.EndUpdate();
    root->Expand(false);
    branch->Expand(false);
    nodes.SetSelected(branch);
    form.CopySelectedClick();
    form.IdleDriver()->RunNow();
    if (!TreeClipboardExists(form.TreeClipFile) || !dialogs->Calls.empty()) {
        std::fprintf(stderr, "copy failed\n");
        return 1;
    }
    nodes.SetSelected(target);
    QApplication::processEvents();

    auto bareRead = [&]() -> double {
        TDocument bare;
        bare.TreeFont = form.Doc.TreeFont;
        TBranchContext ctx = bare.BranchContext();
        QElapsedTimer t;
        t.start();
        auto file = OpenTreeClipboard(form.TreeClipFile);
        while (file && file->pos() < file->size() - 1)
            ReadBranch(*file, nullptr, bmAddChild, 2, ctx);
        const double s = Seconds(t);
        if (bare.Nodes.Count() != notes)
            std::fprintf(stderr, "bare read gave %d notes\n", bare.Nodes.Count());
        return s;
    };
    auto paste = [&]() -> double {
        QElapsedTimer t;
        t.start();
        form.PasteAsChildrenClick();
        QApplication::processEvents();   // the view's own work after the insertion
        const double s = Seconds(t);
        if (target->Count() != 1 || nodes.Count() != notes + 2 + notes || !dialogs->Calls.empty())
            std::fprintf(stderr, "paste gave %d notes\n", nodes.Count());
        target->DeleteChildren();
        form.IdleDriver()->RunNow();
        QApplication::processEvents();   // the deletion's repaint is not the next paste's
        return s;
    };

    double bareS = 1e9, pasteS = 1e9;
    for (int round = 0; round < 5; ++round) {
        bareS = std::min(bareS, bareRead());
        pasteS = std::min(pasteS, paste());
    }
    std::printf("notes %d, body %d bytes, clipboard file %.1f MB\n", notes, bodyBytes,
                QFileInfo(form.TreeClipFile).size() / 1e6);
    std::printf("paste %.3f s   bare ReadBranch %.3f s   ratio %.3f (goal <= 1.5)\n", pasteS, bareS, pasteS / bareS);
    form.FormClose();
    return 0;
}
