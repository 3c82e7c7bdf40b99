#pragma once
// Character and paragraph attributes of the editor's selection, or of the insertion point when
// nothing is selected. A mixed selection reports its first character; a setter applies to the whole
// selection (asking about protected text first) or to the insertion attributes.
#include "platform/values/TColor.h"
#include <QString>

class TRxRichEdit;
class QTextCharFormat;

class TRxTextAttributes {
public:
    explicit TRxTextAttributes(TRxRichEdit* edit) : Edit(edit) {}

    QString Name() const;
    void SetName(const QString& name);
    int Size() const; // points
    void SetSize(int points);
    int Style() const; // fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8
    void SetStyle(int style);
    void SetStyleBits(int mask, int style); // only the bits of mask, each character's others kept
    TColor Color() const; // the editor's text colour when unset
    void SetColor(TColor color);   // clWindowText: automatic (no colour of its own)
    TColor BackColor() const; // the editor's background when unset
    void SetBackColor(TColor color); // clWindow: automatic (no highlight)
    int SubscriptStyle() const; // 0 none, 1 subscript, 2 superscript
    void SetSubscriptStyle(int style);
    bool Link() const;
    void SetLink(bool on);
    bool Protected() const;
    void SetProtected(bool on);

    // The format the getters read: the first selected character, else the insertion format.
    QTextCharFormat Format() const;

private:
    TRxRichEdit* Edit;
};

class TRxParaAttributes {
public:
    explicit TRxParaAttributes(TRxRichEdit* edit) : Edit(edit) {}

    int Alignment() const; // 0 left, 1 right, 2 centre, 3 justify
    void SetAlignment(int alignment);
    // 0 none, 1 bullet, 2 decimal, 3 lower letters, 4 upper letters, 5 lower roman, 6 upper roman
    int Numbering() const;
    void SetNumbering(int numbering);
    // Indents in points: the first line's relative to the left one.
    double FirstIndent() const;
    void SetFirstIndent(double points);
    double LeftIndent() const;
    void SetLeftIndent(double points);
    double RightIndent() const;
    void SetRightIndent(double points);

private:
    TRxRichEdit* Edit;
};
