#include "app/shell/OptionsForm.h"

#include "app/TMainForm.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/shell/LinkOpener.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DirectoryEdit.h"
#include "platform/ui/TTimer.h"
#include "platform/ui/UpDownEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Qt takes a single ampersand in a button's caption as a shortcut mark; the doubled one shows as a
// plain "&".
const QString SystemDefault = QStringLiteral("Use System Default Font&&Color");

// The box is created without a parent. It gets one when the column it stands in is added to the
// page's layout, and the page then owns it.
QCheckBox* AddCheck(QVBoxLayout* layout, const QString& caption, const char* name)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

QPushButton* AddButton(QVBoxLayout* layout, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    // While it has the focus, Enter presses it, not OK.
    button->setAutoDefault(true);
    layout->addWidget(button);
    return button;
}

// "Example" over the preview control.
QVBoxLayout* ExampleColumn(QWidget* preview)
{
    auto* column = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("Example"));
    label->setBuddy(preview);
    column->addWidget(label);
    column->addWidget(preview, 1);
    // Both pages pass through here, so the sample tree and the sample note have the same size.
    preview->setFixedSize(230, 190);
    return column;
}

} // namespace

TOptionsForm::TOptionsForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Preference"));
    // A dialog border: not resizable, no help or size buttons.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    Pages = new QTabWidget(this);
    main->addWidget(Pages);
    for (const QString& caption : {QStringLiteral("Tree"), QStringLiteral("Editor"), QStringLiteral("Other")}) {
        auto* page = new QWidget;
        Pages->addTab(page, caption);
        if (caption == QLatin1String("Tree"))
            BuildTreePage(page);
        else if (caption == QLatin1String("Editor"))
            BuildEditorPage(page);
        else
            BuildOtherPage(page);
    }

    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    OK = new QPushButton(QStringLiteral("OK"));
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setAutoDefault(true);
    strip->addWidget(OK);
    strip->addWidget(Cancel);
    main->addLayout(strip);
    connect(OK, &QPushButton::clicked, this, &TOptionsForm::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &TOptionsForm::CancelClick);

    Timer = new TTimer(this);
    Timer->SetInterval(20);
    Timer->OnTimer = [this] { TimerTimer(); };

    connect(TreeDefaultFont, &QPushButton::clicked, this, &TOptionsForm::TreeDefaultFontClick);
    connect(TreeBackColor, &QPushButton::clicked, this, &TOptionsForm::TreeBackColorClick);
    connect(Button1, &QPushButton::clicked, this, &TOptionsForm::Button1Click);
    connect(EditorDefaultFont, &QPushButton::clicked, this, &TOptionsForm::EditorDefaultFontClick);
    connect(EditorBackColor, &QPushButton::clicked, this, &TOptionsForm::EditorBackColorClick);
    connect(Button2, &QPushButton::clicked, this, &TOptionsForm::Button2Click);
    for (QCheckBox* box : {ShowLines, ShowRoot, ShowButtons, AutoURLDetect, DisableLinks, WordWrap, PrintWithTitle,
                           DataCompression, AutoSwitch})
        connect(box, &QCheckBox::toggled, this, &TOptionsForm::ControlChanged);
    for (TUpDownEdit* edit : {Indent, SaveInterval})
        connect(edit, &TUpDownEdit::TextChanged, this, &TOptionsForm::ControlChanged);
    connect(TemplatePath, &TDirectoryEdit::TextChanged, this, &TOptionsForm::ControlChanged);
    // A typed interval outside the range shows the minutes it will be taken as.
    connect(SaveInterval, &QAbstractSpinBox::editingFinished, this, [this] {
        int v = 0;
        if (ParseWholeNumber(SaveInterval->Text(), v) && v != SaveIntervalMinutes())
            SaveInterval->SetText(QString::number(SaveIntervalMinutes()));
    });
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::BuildTreePage(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    Tree = new TMirTree;
    Tree->setObjectName(QStringLiteral("Tree"));
    row->addLayout(ExampleColumn(Tree));

    auto* side = new QVBoxLayout;
    ShowLines = AddCheck(side, QStringLiteral("Show Lines"), "ShowLines");
    ShowRoot = AddCheck(side, QStringLiteral("Show Root"), "ShowRoot");
    ShowButtons = AddCheck(side, QStringLiteral("Show Buttons"), "ShowButtons");
    auto* indentRow = new QHBoxLayout;
    auto* indentLabel = new QLabel(QStringLiteral("Indent:"));
    Indent = new TUpDownEdit;
    Indent->setObjectName(QStringLiteral("Indent"));
    Indent->SetRange(0, 100);
    indentLabel->setBuddy(Indent);
    indentRow->addWidget(indentLabel);
    indentRow->addWidget(Indent);
    indentRow->addStretch(1);
    side->addLayout(indentRow);
    side->addStretch(1);
    TreeDefaultFont = AddButton(side, QStringLiteral("Set Default Font"), "TreeDefaultFont");
    TreeBackColor = AddButton(side, QStringLiteral("Set Default Back Color"), "TreeBackColor");
    Button1 = AddButton(side, SystemDefault, "Button1");
    row->addLayout(side);

    // The preview: fixed items that can be neither selected nor edited, each painted in the
    // tree's own font and colours.
    Tree->SetIndent(19);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree->setFocusPolicy(Qt::NoFocus);
    Tree->Items()->OnChanging = [](TTreeNode*, bool& allowChange) { allowChange = false; };
    Tree->Items()->OnEditing = [](TTreeNode*, bool& allowEdit) { allowEdit = false; };
    Tree->OnGetDrawColors = [this](TMirTree* sender, TTreeNode*) {
        sender->DrawTextColor = FontDialog1Font.Color;
        sender->DrawBackColor = ColorDialog1Color;
    };
    FillPreviewTree();
}

// The five items stand on three levels, so that lines, buttons, root decoration and indent can all
// be seen. The nodes carry no data, hence the null pointers.
void TOptionsForm::FillPreviewTree()
{
    TTreeNodes* items = Tree->Items();
    TTreeNode* root = items->AddObject(nullptr, QStringLiteral("Root Item"), nullptr);
    TTreeNode* first = items->AddChildObject(root, QStringLiteral("Item I"), nullptr);
    items->AddChildObject(first, QStringLiteral("Sub Item I"), nullptr);
    items->AddChildObject(first, QStringLiteral("Sub Item II"), nullptr);
    items->AddChildObject(root, QStringLiteral("Item II"), nullptr);
    Tree->FullExpand();
}

void TOptionsForm::BuildEditorPage(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    Note = new TRxRichEdit;
    Note->setObjectName(QStringLiteral("Note"));
    // In QTextEdit setReadOnly sets the interaction flags itself, so the flags below must be set
    // after it, or links would not be limited to the mouse.
    Note->setReadOnly(true);
    Note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    Note->OnURLClick = [this](const QString& text) { NoteURLClick(text); };
    row->addLayout(ExampleColumn(Note));

    auto* side = new QVBoxLayout;
    AutoURLDetect = AddCheck(side, QStringLiteral("Auto URL Detection"), "AutoURLDetect");
    DisableLinks = AddCheck(side, QStringLiteral("Disable Links"), "DisableLinks");
    WordWrap = AddCheck(side, QStringLiteral("Word Wrap"), "WordWrap");
    PrintWithTitle = AddCheck(side, QStringLiteral("Print With Title"), "PrintWithTitle");
    side->addStretch(1);
    EditorDefaultFont = AddButton(side, QStringLiteral("Set Default Font"), "EditorDefaultFont");
    EditorBackColor = AddButton(side, QStringLiteral("Set Default Back Color"), "EditorBackColor");
    Button2 = AddButton(side, SystemDefault, "Button2");
    row->addLayout(side);
}

// A grid of three columns: the check boxes span all of them and the path edit the last two. The
// spare width goes to column 2 and the spare height to the empty row 4, which keeps the controls
// together at the top.
void TOptionsForm::BuildOtherPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto* intervalLabel = new QLabel(QStringLiteral("Auto Save Interval:"));
    SaveInterval = new TUpDownEdit;
    SaveInterval->setObjectName(QStringLiteral("SaveInterval"));
    SaveInterval->SetRange(0, MaxSaveMinutes);
    intervalLabel->setBuddy(SaveInterval);
    grid->addWidget(intervalLabel, 0, 0);
    grid->addWidget(SaveInterval, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minutes ( 0 for no auto storage )")), 0, 2);

    DataCompression = new QCheckBox(QStringLiteral("Enable Data Compression"));
    DataCompression->setObjectName(QStringLiteral("DataCompression"));
    grid->addWidget(DataCompression, 1, 0, 1, 3);
    AutoSwitch = new QCheckBox(QStringLiteral("Auto Switch Toolbar"));
    AutoSwitch->setObjectName(QStringLiteral("AutoSwitch"));
    grid->addWidget(AutoSwitch, 2, 0, 1, 3);

    auto* pathLabel = new QLabel(QStringLiteral("Template Path:"));
    TemplatePath = new TDirectoryEdit;
    TemplatePath->setObjectName(QStringLiteral("TemplatePath"));
    TemplatePath->DialogTitle = QStringLiteral("Select a folder for templates");
    pathLabel->setBuddy(TemplatePath);
    grid->addWidget(pathLabel, 3, 0);
    grid->addWidget(TemplatePath, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    grid->setVerticalSpacing(10);
}

// ---- Values ---------------------------------------------------------------------------------

int TOptionsForm::IndentValue() const
{
    // A negative result stands for an indent that cannot be used, whether the text is no number or
    // the number is below zero; OKClick refuses both.
    int v = -1;
    if (!ParseWholeNumber(Indent->Text(), v))
        return -1;
    // A negative number is passed on and not raised to 0, so that OK can refuse it; one above
    // MaxIndent is quietly lowered to it.
    return v < 0 ? v : std::min(v, MaxIndent);
}

// Gives a usable value for whatever was typed, from 0 to MaxSaveMinutes, so OK need not check this
// field. A number below zero becomes 0, which by the page's label means no auto storage.
int TOptionsForm::SaveIntervalMinutes() const
{
    const QString text = SaveInterval->Text().trimmed();
    int v = 0;
    if (ParseWholeNumber(text, v))
        return std::clamp(v, 0, MaxSaveMinutes);
    // Digits too many for a number: as far up as the range goes.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    // Reached only when the parse has failed. A long row of digits then counts as the maximum, and
    // with a minus sign in front as 0.
    if (digits.match(text).hasMatch())
        return text.startsWith(QLatin1Char('-')) ? 0 : MaxSaveMinutes;
    // Empty text and text with other characters, such as "abc", switch the auto save off.
    return 0;
}

QString TOptionsForm::SampleText() const
{
    // The maker's endpoints are settings that may be empty; the lines then say so.
    const QString home = HomePage.isEmpty() ? QStringLiteral("(no home page address is set)") : HomePage;
    // The "mailto:" prefix belongs to the sample, so the line is a complete link that can be
    // detected and clicked; the text for an unset address has no such form.
    const QString mail = SupportMail.isEmpty() ? QStringLiteral("(no support mail address is set)")
                                               : QStringLiteral("mailto:") + SupportMail;
    return QStringLiteral("Our homesite address is:\n") + home + QStringLiteral("\nYou can also reach us at:\n") + mail +
           QLatin1Char('\n');
}

// ---- Preview --------------------------------------------------------------------------------

void TOptionsForm::ControlChanged()
{
    // A change while the timer runs is covered by the refresh already due.
    Timer->SetEnabled(true);
}

void TOptionsForm::TimerTimer()
{
    // The timer is stopped after the refresh, so a change signalled by the refresh itself cannot
    // start another round. Stopping it first would let such a change set it going again.
    RefreshPreview();
    Timer->SetEnabled(false);
}

void TOptionsForm::RefreshPreview()
{
    Tree->SetShowButtons(ShowButtons->isChecked());
    Tree->SetShowLines(ShowLines->isChecked());
    Tree->setRootIsDecorated(ShowRoot->isChecked());
    int indent = 18;
    if (ParseWholeNumber(Indent->Text(), indent))
        indent = std::clamp(indent, 0, MaxIndent);
    else
        indent = 18;
    Tree->SetIndent(indent);
    const QFont treeFont = FontDialog1Font.ToQFont();
    if (Tree->font() != treeFont)
        Tree->setFont(treeFont);
    QPalette tp = Tree->palette();
    tp.setColor(QPalette::Base, ColorToQColor(ColorDialog1Color, QApplication::palette()));
    tp.setColor(QPalette::Text, ColorToQColor(FontDialog1Font.Color, QApplication::palette()));
    Tree->setPalette(tp);
    Tree->viewport()->update();

    Note->Clear();
    Note->SetBackgroundColor(ColorDialog2Color);
    Note->SetAutoURLDetect(AutoURLDetect->isChecked());
    Note->setLineWrapMode(WordWrap->isChecked() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    Note->setFont(FontDialog2Font.ToQFont());
    Note->SetDefaultTextColor(FontDialog2Font.Color);
    QTextCharFormat format;
    format.setFont(FontDialog2Font.ToQFont());
    format.setForeground(ColorToQColor(FontDialog2Font.Color, QApplication::palette()));
    QTextCursor cursor = Note->textCursor();
    cursor.insertText(SampleText(), format);
    cursor.clearSelection();
    Note->setTextCursor(cursor);
    Note->RefreshUrlOverlay();

    Tree->FullExpand();
}

// ---- Buttons --------------------------------------------------------------------------------

void TOptionsForm::TreeDefaultFontClick()
{
    // The dialog works on a copy, so cancelling it leaves the tree's font as it was. The refresh
    // below is then needless but changes nothing.
    TFontValue font = FontDialog1Font;
    if (Dialogs().ChooseFont(font))
        FontDialog1Font = font;
    ControlChanged();
}

void TOptionsForm::EditorDefaultFontClick()
{
    // Works as for the tree, but on the second set of members, which belongs to the editor page.
    TFontValue font = FontDialog2Font;
    if (Dialogs().ChooseFont(font))
        FontDialog2Font = font;
    ControlChanged();
}

void TOptionsForm::TreeBackColorClick()
{
    // As with the fonts, a copy is edited and taken over only when the dialog is confirmed.
    TColor color = ColorDialog1Color;
    if (Dialogs().ChooseColor(color))
        ColorDialog1Color = color;
    ControlChanged();
}

void TOptionsForm::EditorBackColorClick()
{
    TColor color = ColorDialog2Color;
    if (Dialogs().ChooseColor(color))
        ColorDialog2Color = color;
    ControlChanged();
}

void TOptionsForm::Button1Click()
{
    // Resets the font, its text colour included, together with the back colour, so that the two
    // cannot end up as an unreadable mix of system and picked colours.
    FontDialog1Font = WindowFont;
    ColorDialog1Color = clWindow;
    ControlChanged();
}

void TOptionsForm::Button2Click()
{
    // Only the editor's pair is reset; the tree keeps its own font and colour.
    FontDialog2Font = WindowFont;
    ColorDialog2Color = clWindow;
    ControlChanged();
}

void TOptionsForm::NoteURLClick(const QString& urlText)
{
    // The box is read at the moment of the click, so it takes effect at once, without waiting for
    // a refresh.
    if (DisableLinks->isChecked())
        return;
    // Never through a shell: the safe opener asks before a local file and runs nothing.
    OpenLinkSafely(urlText, AppTitle);
}

void TOptionsForm::OKClick()
{
    // The indent is the one field that can keep the dialog open; after the message the user can
    // correct it, with the other entries kept.
    if (IndentValue() < 0) {
        Dialogs().ShowMessage(QStringLiteral("Wrong Indent"));
        return;
    }
    accept();
}

// Picked fonts and colours stay in the form's members after Cancel, so the opener has to go by the
// dialog's result before using them.
void TOptionsForm::CancelClick() { reject(); }
