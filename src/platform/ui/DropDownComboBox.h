#pragma once
// A drop-down list that tells its owner before its list opens, so the owner can refill it.
#include <QComboBox>
#include <functional>

class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;

    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};
