#include "platform/richedit/TRichEditDocument.h"

#include <QVariant>

QVariant TRichEditDocument::loadResource(int, const QUrl&)
{
    // Only resources added to the document itself are used; the base class would read local files.
    return {};
}
