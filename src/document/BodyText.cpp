#include "document/BodyText.h"

#include "document/CNote.h"
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QtConcurrent/QtConcurrentMap>

namespace {

// As the editor loads a body: RTF when it looks like RTF, else plain text, whose line ends
// become paragraph breaks.
QString ReadText(const QByteArray& content)
{
    if (rtf::LooksLikeRtf(content))
        return rtf::ReadRtfText(content);
    QString text = richedit::DecodePlainText(content);
    text.replace(QLatin1Char('\n'), QChar(QChar::ParagraphSeparator));
    return text;
}

void Refresh(CNote& note)
{
    // Holding the bytes read keeps them alive, so equal bytes are the same body, never a new
    // body that happens to get the old one's memory.
    note.TextOf = note.Content;
    note.Text = ReadText(note.Content);
}

} // namespace

bool HasBodyText(const CNote& note)
{
    return note.TextOf.isSharedWith(note.Content) || (note.Content.isEmpty() && note.TextOf.isEmpty() && note.Text.isEmpty());
}

const QString& BodyText(CNote& note)
{
    if (!HasBodyText(note))
        Refresh(note);
    return note.Text;
}

void PrepareBodyTexts(const std::vector<CNote*>& notes)
{
    std::vector<CNote*> stale;
    for (CNote* n : notes)
        if (n && !HasBodyText(*n))
            stale.push_back(n);
    if (stale.size() < 2) {
        for (CNote* n : stale)
            Refresh(*n);
        return;
    }
    // Each note is its own: one worker per note, no two touch the same record.
    QtConcurrent::blockingMap(stale, [](CNote* n) { Refresh(*n); });
}
