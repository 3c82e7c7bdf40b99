#pragma once
// Object Properties: what an embedded object is, its size, and its scale in percent.
#include "platform/ui/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;

class TObjectPropertiesForm : public QDialog {
    Q_OBJECT
public:
    explicit TObjectPropertiesForm(const TObjectPropertiesRequest& request, QWidget* owner = nullptr);

    // Shows the form modally; on OK the request's scale becomes the one chosen.
    static bool Execute(TObjectPropertiesRequest& request, QWidget* owner);

    QSpinBox* ScaleX() const { return FScaleX; }
    QSpinBox* ScaleY() const { return FScaleY; }
    QCheckBox* KeepRatio() const { return FKeepRatio; }
    QString ShownSizeText() const;

private:
    void ScaleChanged(bool horizontal);

    TObjectPropertiesRequest FRequest;
    QSpinBox* FScaleX;
    QSpinBox* FScaleY;
    QCheckBox* FKeepRatio;
    QLabel* FShown;
    bool FSyncing = false;
};
