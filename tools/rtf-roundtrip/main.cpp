// rtf-roundtrip IN.rtf [-o OUT.rtf]: prints the document's plain text, one line per paragraph, and
// optionally writes it back as RTF.
#include "platform/richedit/rtf/Rtf.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>

// Exit codes: 2 for bad usage, 1 for a file that can't be opened, isn't RTF or can't be written, 3
// when the reader reports an error. A failed write returns before the reader's error is printed,
// so 1 hides 3.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString in, out;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // The bounds check keeps ++i inside the list. A trailing -o with no value falls through
        // and is taken as the input name, or gives the usage error if there already is one.
        if (args[i] == QLatin1String("-o") && i + 1 < args.size()) out = args[++i];
        else if (in.isEmpty()) in = args[i];
        else { std::fprintf(stderr, "usage: rtf-roundtrip IN.rtf [-o OUT.rtf]\n"); return 2; }
    }
    if (in.isEmpty()) { std::fprintf(stderr, "usage: rtf-roundtrip IN.rtf [-o OUT.rtf]\n"); return 2; }
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtf-roundtrip: cannot open %s: %s\n", qPrintable(in), qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray data = file.readAll();
    if (!rtf::LooksLikeRtf(data)) {
        std::fprintf(stderr, "rtf-roundtrip: %s is not an RTF document\n", qPrintable(in));
        return 1;
    }
    QTextDocument doc;
    const rtf::ReadResult result = rtf::ReadRtf(data, &doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // text() leaves out the paragraph separator, hence the newline added below.
        const QByteArray line = b.text().toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    if (!out.isEmpty()) {
        QFile o(out);
        const QByteArray rtfBytes = rtf::WriteRtf(&doc);
        // QFile buffers writes, so a full disk may only show up at flush().
        if (!o.open(QIODevice::WriteOnly) || o.write(rtfBytes) != rtfBytes.size() || !o.flush()) {
            std::fprintf(stderr, "rtf-roundtrip: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    // Checked last so that whatever was read into doc is still printed and written.
    if (!result.Ok) {
        std::fprintf(stderr, "rtf-roundtrip: %s: %s\n", qPrintable(in), qPrintable(result.Error));
        return 3;
    }
    return 0;
}
