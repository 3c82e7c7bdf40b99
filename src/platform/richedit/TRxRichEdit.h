#pragma once
// The note editor: a QTextEdit with the old rich-edit control's programming model on top
// (streaming, selection and line model, attributes, protected text, links, named undo steps,
// clipboard, find, printing, embedded objects). The handlers of the main window talk only to this.
#include "platform/richedit/TRxTextAttributes.h"
#include "platform/values/TColor.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;
class QKeyEvent;
class QKeySequence;
class TRichEditDocument;
class TRichEditObjectHandler;

enum TStreamFormat { sfRichText, sfPlainText };
enum TStreamModeFlag { smSelection = 1, smPlainRtf = 2, smNoObjects = 4 };

// Kinds of undo step, as the undo captions name them.
enum TUndoKind { ukNone = 0, ukTyping = 1, ukDelete = 2, ukDragDrop = 3, ukCut = 4, ukPaste = 5 };

class TRxRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRxRichEdit(QWidget* parent = nullptr);
    ~TRxRichEdit() override;

    // --- streaming (TRxRichEditStreaming.cpp)
    TStreamFormat StreamFormat = sfRichText;
    int StreamMode = 0; // TStreamModeFlag bits
    // Whole-note load: replaces everything, clears undo, raises no Changed, is no change.
    // With smSelection: replaces only the selection, as an edit.
    bool LoadFromStream(QIODevice& device);
    bool SaveToStream(QIODevice& device);
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path); // written beside the target and renamed into place
    QString LastError() const { return LastErrorText; }
    // True when the text or attributes changed since the last whole-note load.
    bool ChangedSinceLoad() const;

    // --- update mode and clearing
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return UpdateDepth > 0; }
    void Clear();

    // --- selection and lines (TRxRichEditLines.cpp)
    int TextLength() const; // characters, a paragraph break and an object counting one each
    int SelStart() const;
    void SetSelStart(int pos);   // collapses the selection there (clamped)
    int SelLength() const;
    void SetSelLength(int len);  // from SelStart (clamped)
    QString SelText() const;     // paragraph breaks as "\n"
    bool SetSelText(const QString& text); // false when protection refused it
    void SelectAll();
    QPoint CaretPos() const;     // x: column, y: line, of the selection's end
    int LineCount() const;
    QString LineText(int line) const;
    int LineIndex(int line) const; // -1 beyond the last line; a negative line means the caret's
    int LineFromChar(int pos) const;
    void ScrollLines(int lines);   // the view moves, the caret does not
    void ScrollCaret();

    // --- attributes (TRxTextAttributes.cpp)
    TRxTextAttributes& SelAttributes() { return CharAttributes; }
    TRxParaAttributes& Paragraph() { return ParaAttributes; }
    // The automatic colours: text colour of the editor's font, and its background.
    TColor DefaultTextColor() const { return FontColor; }
    void SetDefaultTextColor(TColor color);
    TColor BackgroundColor() const { return BackColor; }
    void SetBackgroundColor(TColor color);

    // --- protected text (TRxRichEditProtection.cpp)
    // Asked before any change that touches protected characters; allow starts false.
    std::function<void(int start, int end, bool& allow)> OnProtectChange;
    // Whether a change of [start, end) may go ahead (an empty range: an insertion at start).
    bool AllowChange(int start, int end);
    bool RangeTouchesProtected(int start, int end) const;

    // --- links (TRxRichEditLinks.cpp)
    std::function<void(const QString& linkText)> OnURLClick;
    bool AutoURLDetect() const { return UrlDetect; }
    void SetAutoURLDetect(bool on);
    // The link text at a document position (link attribute or detected URL), or empty.
    QString LinkAt(int pos) const;
    void RefreshUrlOverlay(); // runs on its own after changes; public for callers that need it now

    // --- undo (TRxRichEditUndo.cpp)
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();   // a step that changed attributes only selects its characters again
    void Redo();
    int UndoKind() const;
    int RedoKind() const;

    // --- clipboard and drag and drop (TRxRichEditClipboard.cpp)
    bool CutToClipboard();
    void CopyToClipboard();
    bool PasteFromClipboard();
    bool CanPaste() const;

    // --- embedded objects (TRxRichEditObjects.cpp)
    // Puts one object, given as its RTF group, in place of the selection, as one undo step; false
    // when protected text refused it or the group holds no object.
    bool InsertObjectGroup(const QByteArray& group);
    // The object the selection is, or, with nothing selected, the one after or else before the
    // caret; -1 when there is none.
    int SelectedObject() const;
    // The format of the object at pos (its PropObject* properties).
    QTextCharFormat ObjectFormat(int pos) const;
    // Gives the object at pos a new group (a new scale), as one undo step; false when refused.
    bool ReplaceObjectGroup(int pos, const QByteArray& group);

    // Paste Special (TRxRichEditClipboard.cpp): the clipboard's formats this control takes, by
    // name, and pasting one of them in place of the selection.
    static const QString PasteRichText, PasteHtml, PastePlainText, PastePicture;
    QStringList PasteFormats() const;
    enum TPasteResult { prDone, prRefused, prFailed };
    TPasteResult PasteAs(const QString& format);

    // --- find (TRxRichEditFind.cpp); endPos < 0 means the end of the text
    int FindText(const QString& text, int startPos, int endPos, bool matchCase, bool wholeWord) const;

    // --- keys
    bool OverwriteMode() const { return overwriteMode(); }
    void SetOverwriteMode(bool on);
    // Keys the window's actions own; unset: any enabled window or application shortcut of an
    // action in this window.
    std::function<bool(const QKeySequence&)> IsWindowShortcut;
    // Sees every key before the editor handles it; it cannot consume the key.
    std::function<void(QKeyEvent*)> OnKeyDown;

    // --- printing (TRxRichEditPrint.cpp): one job, objects drawn; false with LastError when the
    // printer could not start or failed.
    [[nodiscard]] bool Print(const QString& jobTitle, QPrinter& printer);
    // The same pages drawn into a job already running on painter, from its current page on.
    [[nodiscard]] bool PrintPages(QPainter& painter, QPrinter& printer);

signals:
    void Changed();
    void OverwriteModeChanged(bool overwrite);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class TRxTextAttributes;
    friend class TRxParaAttributes;
    friend struct TUndoKindScope;
    friend struct TSilentScope;

    void InstallDocument();
    void OnContentsChange(int from, int removed, int added);
    void OnUndoCommandAdded();
    void UndoOrRedo(bool back);
    void ScheduleUrlOverlay(int from, int to);
    bool LoadWhole(const QByteArray& data);
    bool LoadSelection(const QByteArray& data);
    QByteArray SaveBytes() const;
    QString PlainTextOf(int start, int end) const;
    int DocPosAt(const QPoint& viewportPos, bool exact) const;
    bool HandleEditingKey(QKeyEvent* e);
    void SelectObjectAt(QMouseEvent* e);   // a click on an object selects it

    TRxTextAttributes CharAttributes{this};
    TRxParaAttributes ParaAttributes{this};
    TRichEditDocument* Doc = nullptr;
    std::unique_ptr<TRichEditObjectHandler> Objects;
    TColor FontColor = clWindowText;
    TColor BackColor = clWindow;
    int UpdateDepth = 0;
    int SilentDepth = 0;      // loads and insertion-point formatting: no Changed
    int CurrentKind = ukNone; // kind given to undo steps added now
    // Steps on the document's undo stack, oldest first: where each ends in the stack's command count
    // (a step of an edit block spans many commands) and its kind.
    struct TUndoStep { int End; int Kind; };
    std::vector<TUndoStep> UndoKinds;
    int UndoPosition = 0; // the command count when the stack last moved
    bool UrlDetect = true;
    bool UrlOverlayPending = false;
    mutable int PasteableCache = -1;   // -1: ask the clipboard again (it changed)
    int DirtyFrom = 0;  // the range of positions the URL overlay must scan again
    int DirtyTo = -1;
    QString LastErrorText;
    QPoint PressPos;
    QString PressLink;
    bool DragChecked = false;
    bool DragCopyOnly = false;
};

// Holds the kind that undo steps added meanwhile get.
struct TUndoKindScope {
    TUndoKindScope(TRxRichEdit* e, int kind) : Edit(e), Saved(e->CurrentKind) { e->CurrentKind = kind; }
    ~TUndoKindScope() { Edit->CurrentKind = Saved; }
    TRxRichEdit* Edit;
    int Saved;
};

// Changes made meanwhile raise no Changed (loads, insertion-point formatting).
struct TSilentScope {
    explicit TSilentScope(TRxRichEdit* e) : Edit(e) { ++e->SilentDepth; }
    ~TSilentScope() { --Edit->SilentDepth; }
    TRxRichEdit* Edit;
};
