#pragma once
// The editor's document: loads no resource from anywhere (pasted HTML may name files or web
// addresses; none of them is fetched).
#include <QTextDocument>

class TRichEditDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
