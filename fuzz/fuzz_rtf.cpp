// Hostile RTF into the reader, the document back out through the writer, and that output read again:
// nothing may crash, and the writer's output must be stable.
#include "platform/richedit/rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_rtf";
    static char* qtArgv[] = {name, nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    rtf::ReadRtf(input, &doc);
    // The search passes over a body whose text view cannot hold the find text, so the view must
    // be the text of the document the reader builds.
    if (rtf::ReadRtfText(input) != doc.toRawText()) std::abort();
    const QByteArray once = rtf::WriteRtf(&doc);
    QTextDocument again;
    const rtf::ReadResult r = rtf::ReadRtf(once, &again);
    if (!r.Ok) std::abort(); // our own output must always read cleanly
    const QByteArray twice = rtf::WriteRtf(&again);
    if (once != twice) std::abort();
    const int n = doc.characterCount();
    (void)rtf::WriteRtf(&doc, n / 3, n / 2);
    return 0;
}
