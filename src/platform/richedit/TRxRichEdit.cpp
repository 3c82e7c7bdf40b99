/*
 * Builds the note editor's document and takes keys, input-method text and the context menu before
 * QTextEdit does. An editing key first works out the range it will touch, asks AllowChange about
 * it, and then runs Qt's own handling inside a TUndoKindScope, so that the undo steps it adds
 * carry a kind. Changes come back through the document's contentsChange signal, which marks text
 * for the URL overlay and emits Changed unless a TSilentScope is open. UndoKinds and UndoPosition
 * mirror the document's undo stack and are reset whenever it is emptied.
 */
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRichEditDocument.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

TRxRichEdit::TRxRichEdit(QWidget* parent)
    : QTextEdit(parent), Objects(std::make_unique<TRichEditObjectHandler>())
{
    setAcceptRichText(true);
    setTabChangesFocus(false); // Tab inserts a tab
    setUndoRedoEnabled(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    InstallDocument();
    SetDefaultTextColor(FontColor);
    SetBackgroundColor(BackColor);
    // Asking a foreign clipboard owner for its formats is a round trip; the refresh asks every pass.
    if (QClipboard* clip = QGuiApplication::clipboard())
        connect(clip, &QClipboard::changed, this, [this] { PasteableCache = -1; });
}

TRxRichEdit::~TRxRichEdit()
{
    // The layout holds a pointer to the handler; the document goes before the handler does.
    if (Doc)
        disconnect(Doc, nullptr, this, nullptr);
    // Doc is a child of this widget, so left alone it would be deleted by the base destructors,
    // after the member Objects is gone. The disconnect keeps signals of its teardown from reaching
    // an editor that is half destroyed.
    delete Doc;
    Doc = nullptr;
}

void TRxRichEdit::InstallDocument()
{
    // Signals are connected last, so setting the font and installing the object handler raise no
    // Changed.
    Doc = new TRichEditDocument(this);
    Doc->setDefaultFont(font());
    setDocument(Doc);
    Objects->Install(Doc);
    connect(Doc, &QTextDocument::contentsChange, this, &TRxRichEdit::OnContentsChange);
    connect(Doc, &QTextDocument::undoCommandAdded, this, &TRxRichEdit::OnUndoCommandAdded);
    // This signal also comes with false when the last step is undone. Redo is then still possible
    // and the kinds are kept for it; they are dropped only when both stacks are empty.
    connect(Doc, &QTextDocument::undoAvailable, this, [this](bool available) {
        if (!available && !Doc->isRedoAvailable()) { // the stacks were cleared
            UndoKinds.clear();
            UndoPosition = 0;
        }
    });
}

void TRxRichEdit::OnContentsChange(int from, int, int added)
{
    // Positions are those after the change: replacing 3 characters at 10 by 5 marks 10 to 15, a
    // pure deletion there 10 to 10. Silent changes are marked too; only the signal is held back.
    ScheduleUrlOverlay(from, from + added);
    if (SilentDepth == 0)
        emit Changed();
}

// System colours are the system's: the editor's own palette already carries a document's colours.
void TRxRichEdit::SetDefaultTextColor(TColor color)
{
    FontColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Text, ColorToQColor(color, QGuiApplication::palette()));
    setPalette(p);
}

void TRxRichEdit::SetBackgroundColor(TColor color)
{
    BackColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorToQColor(color, QGuiApplication::palette()));
    setPalette(p);
}

void TRxRichEdit::BeginUpdate()
{
    // Pairs nest: after two calls and one EndUpdate the depth is 1 and the view stays frozen.
    if (UpdateDepth++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void TRxRichEdit::EndUpdate()
{
    // An unmatched call is ignored; a depth of -1 would make the next BeginUpdate miss its test
    // for 0.
    if (UpdateDepth == 0)
        return;
    if (--UpdateDepth == 0) {
        viewport()->setUpdatesEnabled(true);
        viewport()->update();
    }
}

void TRxRichEdit::Clear()
{
    const int len = TextLength();
    if (len > 0 && !AllowChange(0, len))
        return;
    const bool hadText = len > 0;
    {
        // Silent, so that listeners hear one Changed at the end, with the state settled, and none
        // if the note was already empty.
        TSilentScope silent(this);
        // Switching undo off drops the document's stacks, so the clearing can't be undone and the
        // recorded kinds must go with them.
        Doc->setUndoRedoEnabled(false);
        Doc->clear();
        Doc->setUndoRedoEnabled(true);
        UndoKinds.clear();
        UndoPosition = 0;
        setCurrentCharFormat(QTextCharFormat());
    }
    if (hadText)
        emit Changed();
}

void TRxRichEdit::SetOverwriteMode(bool on)
{
    if (overwriteMode() == on)
        return;
    setOverwriteMode(on);
    emit OverwriteModeChanged(on);
}

bool TRxRichEdit::event(QEvent* e)
{
    // Qt sends this before it looks for shortcuts: accepted, the key comes back to the editor as a
    // key press; ignored, a matching shortcut may fire.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const QKeySequence key(ke->keyCombination());
        bool windowOwns = false;
        if (IsWindowShortcut) {
            windowOwns = IsWindowShortcut(key);
        } else if (QWidget* w = window(); w && w != this) {
            const auto actions = w->findChildren<QAction*>();
            for (QAction* a : actions) {
                if (!a->isEnabled() || a->shortcutContext() == Qt::WidgetShortcut)
                    continue;
                // Whole sequences are compared, so an action on Ctrl+K, Ctrl+C doesn't claim
                // Ctrl+K alone.
                if (a->shortcuts().contains(key)) {
                    windowOwns = true;
                    break;
                }
            }
        }
        if (windowOwns) {
            // Not accepted: the window's shortcut fires instead of the editor's own binding.
            e->ignore();
            return false;
        }
        // The editor's own editing keys, when no window action claims them.
        static const QKeySequence::StandardKey own[] = {
            QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
            QKeySequence::DeleteCompleteLine, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
            QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll};
        for (QKeySequence::StandardKey k : own) {
            if (ke->matches(k)) {
                e->accept();
                return true;
            }
        }
    }
    return QTextEdit::event(e);
}

void TRxRichEdit::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyDown)
        OnKeyDown(e);
    if (e->key() == Qt::Key_Insert && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
        SetOverwriteMode(!overwriteMode());
        e->accept();
        return;
    }
    // Sent to the editor's own methods, since QTextEdit's handling of cut and paste would go past
    // AllowChange and the undo kinds.
    if (e == QKeySequence::Undo) { Undo(); e->accept(); return; }
    if (e == QKeySequence::Redo) { Redo(); e->accept(); return; }
    if (e == QKeySequence::Cut) { CutToClipboard(); e->accept(); return; }
    if (e == QKeySequence::Copy) { CopyToClipboard(); e->accept(); return; }
    if (e == QKeySequence::Paste) { PasteFromClipboard(); e->accept(); return; }
    if (e == QKeySequence::SelectAll) { SelectAll(); e->accept(); return; }
    if (HandleEditingKey(e))
        return;
    QTextEdit::keyPressEvent(e);
}

// Keys that change the text: asked about protected text first, and given their undo kind.
bool TRxRichEdit::HandleEditingKey(QKeyEvent* e)
{
    if (isReadOnly())
        return false;
    QTextCursor c = textCursor();
    int start = c.selectionStart();
    int end = c.selectionEnd();
    int kind = ukNone;
    // Without a selection, a copy of the cursor is moved to find what the key would delete, so the
    // real caret stays put. Backspace at 5 gives 4 to 5; at the start of the text the move fails
    // and the range stays empty.
    auto extentOf = [&](QTextCursor::MoveOperation op) {
        if (c.hasSelection())
            return;
        QTextCursor m = c;
        m.movePosition(op, QTextCursor::KeepAnchor);
        start = m.selectionStart();
        end = m.selectionEnd();
    };
    if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        kind = ukDelete;
        extentOf(QTextCursor::PreviousCharacter);
    } else if (e == QKeySequence::Delete) {
        kind = ukDelete;
        extentOf(QTextCursor::NextCharacter);
    } else if (e == QKeySequence::DeleteEndOfWord) {
        kind = ukDelete;
        extentOf(QTextCursor::NextWord);
    } else if (e == QKeySequence::DeleteStartOfWord) {
        kind = ukDelete;
        extentOf(QTextCursor::PreviousWord);
    } else if (e == QKeySequence::DeleteEndOfLine) {
        kind = ukDelete;
        extentOf(QTextCursor::EndOfBlock);
    } else if (e == QKeySequence::DeleteCompleteLine) {
        kind = ukDelete;
        QTextCursor m = c;
        m.movePosition(QTextCursor::StartOfBlock);
        m.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        start = m.selectionStart();
        end = m.selectionEnd();
    } else if (e == QKeySequence::InsertParagraphSeparator || e == QKeySequence::InsertLineSeparator) {
        kind = ukTyping;
    } else {
        const QString text = e->text();
        const bool printable = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t')) &&
                               !(e->modifiers() & Qt::ControlModifier);
        if (!printable)
            return false;
        kind = ukTyping;
        // Overwriting at 7 replaces one character, so 7 to 8 is asked about. At the end of a
        // paragraph nothing is replaced and typing is a plain insertion.
        if (overwriteMode() && !c.hasSelection() && !c.atBlockEnd())
            end = start + 1;
    }
    if (!AllowChange(start, end)) {
        // A refused key counts as handled, so neither QTextEdit nor a parent widget gets it.
        e->accept();
        return true;
    }
    TUndoKindScope scope(this, kind);
    QTextEdit::keyPressEvent(e);
    return true;
}

void TRxRichEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Only committed text changes the document; the preedit text of a running composition is just
    // displayed and needs no question.
    if (!e->commitString().isEmpty()) {
        const QTextCursor c = textCursor();
        if (!AllowChange(c.selectionStart(), c.selectionEnd())) {
            e->accept();
            return;
        }
        TUndoKindScope scope(this, ukTyping);
        QTextEdit::inputMethodEvent(e);
        return;
    }
    QTextEdit::inputMethodEvent(e);
}

void TRxRichEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The standard menu, with its editing items sent through this layer.
    QMenu* menu = createStandardContextMenu(e->pos());
    const auto actions = menu->actions();
    for (QAction* a : actions) {
        const QString name = a->objectName();
        std::function<void()> fn;
        if (name == QLatin1String("edit-undo")) fn = [this] { Undo(); };
        else if (name == QLatin1String("edit-redo")) fn = [this] { Redo(); };
        else if (name == QLatin1String("edit-cut")) fn = [this] { CutToClipboard(); };
        else if (name == QLatin1String("edit-copy")) fn = [this] { CopyToClipboard(); };
        else if (name == QLatin1String("edit-paste")) fn = [this] { PasteFromClipboard(); };
        else if (name == QLatin1String("edit-delete")) fn = [this] { SetSelText(QString()); };
        else if (name == QLatin1String("select-all")) fn = [this] { SelectAll(); };
        else continue;
        // Qt's own connections are removed, or the action would run twice, once without this
        // layer.
        a->disconnect();
        connect(a, &QAction::triggered, this, fn);
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
