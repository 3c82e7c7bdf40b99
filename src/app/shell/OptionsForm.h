#pragma once
// The preferences dialog: the tree, editor and other settings of the main window on three pages,
// with a live preview of the tree and editor settings on a sample tree and a sample note. It
// holds working copies only; the main window fills it (PreferenceClick) and takes its values
// back after OK. Cancel and the title bar's close box leave everything as it was.
#include "platform/values/TColor.h"
#include "platform/values/TFontValue.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDirectoryEdit;
class TMirTree;
class TRxRichEdit;
class TTimer;
class TTreeNode;
class TUpDownEdit;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* owner = nullptr);
    ~TOptionsForm() override;

    // ---- Controls (named as the layout names them) ----
    QTabWidget* Pages = nullptr;
    // "Tree"
    TMirTree* Tree = nullptr;              // the preview tree
    QCheckBox* ShowLines = nullptr;
    QCheckBox* ShowRoot = nullptr;
    QCheckBox* ShowButtons = nullptr;
    TUpDownEdit* Indent = nullptr;         // with its spin buttons (0 to 100)
    QPushButton* TreeDefaultFont = nullptr;
    QPushButton* TreeBackColor = nullptr;
    QPushButton* Button1 = nullptr;        // "Use System Default Font&&Color" of the tree
    // "Editor"
    TRxRichEdit* Note = nullptr;           // the preview editor, read-only
    QCheckBox* AutoURLDetect = nullptr;
    QCheckBox* DisableLinks = nullptr;
    QCheckBox* WordWrap = nullptr;
    QCheckBox* PrintWithTitle = nullptr;
    QPushButton* EditorDefaultFont = nullptr;
    QPushButton* EditorBackColor = nullptr;
    QPushButton* Button2 = nullptr;        // the same for the editor
    // "Other"
    TUpDownEdit* SaveInterval = nullptr;   // minutes, with its spin buttons (0 to 32767)
    QCheckBox* DataCompression = nullptr;
    QCheckBox* AutoSwitch = nullptr;
    TDirectoryEdit* TemplatePath = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
    TTimer* Timer = nullptr;               // the preview timer: 20 ms, off at first

    // ---- Working copies of the four font and colour values ----
    TFontValue FontDialog1Font;            // the tree's default font
    TColor ColorDialog1Color = clWindow;   // the tree's background
    TFontValue FontDialog2Font;            // the editor's default font
    TColor ColorDialog2Color = clWindow;   // the editor's background

    // What the sample note shows and what "Use System Default Font&&Color" gives.
    QString HomePage;
    QString SupportMail;
    TFontValue WindowFont;

    // ---- Handlers ----
    void OKClick();      // "Wrong Indent" and the dialog stays open, or accepted
    void CancelClick();
    void TimerTimer();
    void TreeDefaultFontClick();
    void EditorDefaultFontClick();
    void TreeBackColorClick();
    void EditorBackColorClick();
    void Button1Click();
    void Button2Click();
    void NoteURLClick(const QString& urlText);
    // Every control's change handler: the preview follows once the burst of changes is over.
    void ControlChanged();
    // Shows the dialog's current values on the preview tree and editor.
    void RefreshPreview();

    // ---- The values as OK applies them ----
    // The indent typed; -1 when it is not a whole number. A typed indent is not bound by the spin
    // range, only by what the tree can take (MaxIndent).
    int IndentValue() const;
    // The auto-save interval in whole minutes, clamped to the spin range; 0 (off) when the text
    // is not a whole number.
    int SaveIntervalMinutes() const;
    static constexpr int MaxIndent = 1000;
    static constexpr int MaxSaveMinutes = 32767;

    // The sample note's text.
    QString SampleText() const;

private:
    void BuildTreePage(QWidget* page);
    void BuildEditorPage(QWidget* page);
    void BuildOtherPage(QWidget* page);
    void FillPreviewTree();
};
