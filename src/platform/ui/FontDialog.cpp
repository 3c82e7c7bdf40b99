#include "platform/ui/FontDialog.h"

#include "platform/ui/ColorButton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The chooser is a dialog of its own inside this one: Escape would close only the chooser, and
// Enter in its boxes would stop there. Both keys answer for the whole dialog.
class TDialogKeys : public QObject {
public:
    explicit TDialogKeys(QDialog* dialog) : QObject(dialog), FDialog(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Cancel)) {
                FDialog->reject();
                return true;
            }
            const bool plain = !key->modifiers() || (key->modifiers() == Qt::KeypadModifier && key->key() == Qt::Key_Enter);
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                FDialog->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* FDialog;
};

} // namespace

bool ExecFontDialog(TFontValue& font, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* chooser = new QFontDialog(font.ToQFont(), &dialog);
    chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    chooser->setWindowFlags(Qt::Widget);   // a part of this dialog, not a window of its own
    chooser->installEventFilter(new TDialogKeys(&dialog));
    // Its lists answer Enter themselves by closing the chooser alone, which would leave an
    // empty frame: whatever closes the chooser answers for the whole dialog.
    QObject::connect(chooser, &QDialog::finished, &dialog, &QDialog::done);
    layout->addWidget(chooser);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Color:"), &dialog);
    auto* color = new TColorButton(&dialog);
    color->setObjectName(QStringLiteral("FontDialogColor"));
    color->setIconSize(QSize(32, 16));
    color->SetColor(font.Color);
    label->setBuddy(color);
    row->addWidget(label);
    row->addWidget(color);
    row->addStretch(1);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = TFontValue::FromQFont(chooser->currentFont(), color->Color());
    return true;
}
