#pragma once
// A drop-down list of font names that tells apart a pick from its list and a name found by typing.
// A pick is chosen at once; letters typed into the closed box only search it, and the name found
// is chosen on Enter or when the focus moves on to another control. Escape drops a typed name.
#include <QComboBox>

class TFontNameBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFontNameBox(QWidget* parent = nullptr);

    // A typed name waits for Enter or for the focus to leave.
    bool Typing() const { return FTyping; }

signals:
    void NameChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Activated();

    bool FInKey = false;
    bool FTyping = false;
};
