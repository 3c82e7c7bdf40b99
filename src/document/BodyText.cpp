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
    if (!note.TextView)
        note.TextView = std::make_unique<CNote::TTextView>();
    note.TextView->Of = note.Content;
    note.TextView->Text = ReadText(note.Content);
}

} // namespace

bool HasBodyText(const CNote& note)
{
    const CNote::TTextView* view = note.TextView.get();
    if (!view)
        return note.Content.isEmpty();
    return view->Of.isSharedWith(note.Content) || (note.Content.isEmpty() && view->Of.isEmpty());
}

const QString& BodyText(CNote& note)
{
    if (!HasBodyText(note))
        Refresh(note);
    static const QString empty;
    return note.TextView ? note.TextView->Text : empty;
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
