/*
 * Shows what an embedded object is and lets the user set its width and height scale. The form
 * works on its own copy of the request; every change of a scale box passes through ScaleChanged,
 * which mirrors the value if proportions are kept and refreshes the shown size. Execute writes the
 * two scales back only after OK.
 */
#include "platform/ui/ObjectPropertiesForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int MaxScale = 1000;

// Points as screen pixels at 96 dpi, which is how the note shows them.
int Pixels(double points) { return qRound(points * 96.0 / 72.0); }
}

TObjectPropertiesForm::TObjectPropertiesForm(const TObjectPropertiesRequest& request, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), FRequest(request)
{
    setObjectName(QStringLiteral("ObjectPropertiesForm"));
    setWindowTitle(QStringLiteral("Object Properties"));
    setModal(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Type:"), new QLabel(request.Kind.toHtmlEscaped(), this));
    if (!request.Pixels.isEmpty())
        form->addRow(QStringLiteral("Picture size:"), new QLabel(QStringLiteral("%1 \u00d7 %2 pixels")
                                                                     .arg(request.Pixels.width())
                                                                     .arg(request.Pixels.height()), this));
    form->addRow(QStringLiteral("Size at 100 %:"), new QLabel(QStringLiteral("%1 \u00d7 %2 pixels")
                                                                  .arg(Pixels(request.BasePoints.width()))
                                                                  .arg(Pixels(request.BasePoints.height())), this));
    FScaleX = new QSpinBox(this);
    FScaleY = new QSpinBox(this);
    for (QSpinBox* s : {FScaleX, FScaleY}) {
        s->setRange(1, MaxScale);
        s->setSuffix(QStringLiteral(" %"));
    }
    FScaleX->setObjectName(QStringLiteral("ScaleX"));
    FScaleY->setObjectName(QStringLiteral("ScaleY"));
    // A request outside the range is pulled to its nearest end: 0 shows as 1 and 2500 as 1000. OK
    // then returns the bounded value.
    FScaleX->setValue(qBound(1, request.ScaleX, MaxScale));
    FScaleY->setValue(qBound(1, request.ScaleY, MaxScale));
    form->addRow(QStringLiteral("Scale &width:"), FScaleX);
    form->addRow(QStringLiteral("Scale &height:"), FScaleY);
    FKeepRatio = new QCheckBox(QStringLiteral("&Keep proportions"), this);
    // Compares the scales as requested, not as bounded: 1500 and 2000 both show 1000, yet the box
    // starts unticked.
    FKeepRatio->setChecked(request.ScaleX == request.ScaleY);
    form->addRow(QString(), FKeepRatio);
    FShown = new QLabel(this);
    form->addRow(QStringLiteral("Shown size:"), FShown);
    // Connected only after the first values are set, because ScaleChanged uses FKeepRatio and
    // FShown, which do not exist before that point.
    connect(FScaleX, &QSpinBox::valueChanged, this, [this] { ScaleChanged(true); });
    connect(FScaleY, &QSpinBox::valueChanged, this, [this] { ScaleChanged(false); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    FShown->setText(ShownSizeText());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The scale is applied before rounding to pixels: 72 points at 150 % are 108 points, shown as 144
// pixels.
QString TObjectPropertiesForm::ShownSizeText() const
{
    return QStringLiteral("%1 \u00d7 %2 pixels")
        .arg(Pixels(FRequest.BasePoints.width() * FScaleX->value() / 100.0))
        .arg(Pixels(FRequest.BasePoints.height() * FScaleY->value() / 100.0));
}

// The argument tells which box changed, and the other one follows it. Its setValue emits
// valueChanged and re-enters this method; FSyncing makes that inner call refresh only the label.
// Ticking the check box alone changes no scale until the next edit.
void TObjectPropertiesForm::ScaleChanged(bool horizontal)
{
    if (!FSyncing && FKeepRatio->isChecked()) {
        FSyncing = true;
        (horizontal ? FScaleY : FScaleX)->setValue((horizontal ? FScaleX : FScaleY)->value());
        FSyncing = false;
    }
    FShown->setText(ShownSizeText());
}

bool TObjectPropertiesForm::Execute(TObjectPropertiesRequest& request, QWidget* owner)
{
    TObjectPropertiesForm form(request, owner);
    if (form.exec() != QDialog::Accepted)
        return false;
    request.ScaleX = form.ScaleX()->value();
    request.ScaleY = form.ScaleY()->value();
    return true;
}
