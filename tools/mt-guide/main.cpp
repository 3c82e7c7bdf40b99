// mt-guide: builds the guide document from its sources, one RTF file per note:
//
//     SOURCE/Title.rtf                  the top note (exactly one file at the top)
//     SOURCE/Title/01 Chapter.rtf       its children, in the order of their names
//     SOURCE/Title/01 Chapter/...       and theirs
//
// A leading number and blank ("01 ") orders the notes and is not part of the title. A link
// written "file:here[Some Title].3" becomes a link to line 3 of the note of that title. Every body
// is read with the program's RTF reader and written as the editor writes it, so a source the
// program cannot read fails the build. Usage: mt-guide SOURCE OUT.MT2
#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "document/SafeSave.h"
#include "document/TDocument.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextStream>

#include <stdexcept>
#include <vector>

namespace {

struct TSource {
    QString Path;
    QString Title;
    int Parent = -1;   // index into the list, -1 for the top note
};

class EGuide : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& message) { throw EGuide(message.toStdString()); }

QString TitleOf(const QFileInfo& file)
{
    static const QRegularExpression order(QStringLiteral("^\\d+ +"));
    return file.completeBaseName().remove(order);
}

// The .rtf files of folder in name order, each followed by the notes of its own folder.
void Collect(const QDir& folder, int parent, std::vector<TSource>& out)
{
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        out.push_back({f.absoluteFilePath(), TitleOf(f), parent});
        const int self = int(out.size()) - 1;
        const QDir children(folder.absoluteFilePath(f.completeBaseName()));
        if (children.exists())
            Collect(children, self, out);
    }
    // A folder without its note would be left out silently.
    for (const QFileInfo& d : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!QFileInfo::exists(folder.absoluteFilePath(d.fileName() + QStringLiteral(".rtf"))))
            Fail(QStringLiteral("%1: a folder without a note of the same name").arg(d.absoluteFilePath()));
}

// "file:here[Title]" becomes "file:here<ID of that note>".
QByteArray ResolveLinks(QByteArray rtf, const QHash<QString, int>& ids, const QString& source)
{
    static const QRegularExpression link(QStringLiteral("file:here\\[([^\\]]*)\\]"));
    QString text = QString::fromLatin1(rtf);
    QString out;
    qsizetype from = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString title = m.captured(1);
        if (!ids.contains(title))
            Fail(QStringLiteral("%1: a link to \"%2\", which is no note of the guide").arg(source, title));
        out += text.mid(from, m.capturedStart() - from) + QStringLiteral("file:here") + QString::number(ids.value(title));
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out.toLatin1();
}

void Build(const QString& sourceDir, const QString& outPath)
{
    const QDir top(sourceDir);
    if (!top.exists())
        Fail(QStringLiteral("%1: no such folder").arg(sourceDir));
    std::vector<TSource> sources;
    Collect(top, -1, sources);
    int tops = 0;
    for (const TSource& s : sources)
        tops += s.Parent < 0;
    if (tops != 1)
        Fail(QStringLiteral("%1: a document has one top note; %2 files were found at the top").arg(sourceDir).arg(tops));

    // Notes are numbered in tree order, as a new document numbers the notes added to it.
    QHash<QString, int> ids;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (ids.contains(sources[i].Title))
            Fail(QStringLiteral("%1: the title \"%2\" is used twice").arg(sources[i].Path, sources[i].Title));
        ids.insert(sources[i].Title, int(i) + 1);
    }

    TDocument doc;
    // The fonts and colours a first start has, so opening the guide changes none of them.
    const TFontValue font{QStringLiteral("Arial"), 12, 0, clBlack};
    doc.TreeFont = font;
    doc.TreeColor = clWindow;
    doc.NoteFont = font;
    doc.NoteColor = clWindow;
    doc.CompressionEnabled = true;

    std::vector<TTreeNode*> nodes;
    for (size_t i = 0; i < sources.size(); ++i) {
        const TSource& s = sources[i];
        QFile file(s.Path);
        if (!file.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("%1: %2").arg(s.Path, file.errorString()));
        const QByteArray rtf = ResolveLinks(file.readAll(), ids, s.Path);
        QTextDocument body;
        const rtf::ReadResult r = rtf::ReadRtf(rtf, &body);
        if (!r.Ok)
            Fail(QStringLiteral("%1: not sound RTF (%2)").arg(s.Path, r.Error));
        if (body.toPlainText().trimmed().isEmpty())
            Fail(QStringLiteral("%1: the note has no text").arg(s.Path));

        auto* note = new CNote;
        note->ID = int(i) + 1;
        note->Content = rtf::WriteRtf(&body);
        note->TitleFont = font;
        note->TitleColor = font.Color;
        note->TitleBackColor = clWindow;
        TTreeNode* parent = s.Parent < 0 ? nullptr : nodes[size_t(s.Parent)];
        nodes.push_back(parent ? doc.Nodes.AddChildObject(parent, s.Title, note)
                               : doc.Nodes.AddObject(nullptr, s.Title, note));
    }
    // The top note shows its chapters; the chapters start closed.
    nodes.front()->SetExpanded(true);
    doc.LastNodeID = int(sources.size());

    if (!SafeSaveFile(outPath, [&](QIODevice& d) { return WriteDocument(d, doc); }, TBackup::None))
        Fail(QStringLiteral("%1: could not be written").arg(outPath));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: mt-guide SOURCE OUT.MT2\n";
        return 2;
    }
    try {
        Build(args.at(0), args.at(1));
    } catch (const EGuide& e) {
        QTextStream(stderr) << "mt-guide: " << QString::fromStdString(e.what()) << '\n';
        return 1;
    }
    return 0;
}
