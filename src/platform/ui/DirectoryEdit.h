#pragma once
// An edit box for a folder with a button beside it that opens the folder chooser of the dialog
// interface on the folder typed so far.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);   // raises TextChanged only when the text differs
    // The chooser's title.
    QString DialogTitle = QStringLiteral("Select a folder");

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }
    // Opens the chooser; a chosen folder replaces the text, a cancel leaves it.
    void BrowseClick();

signals:
    void TextChanged(const QString& text);

private:
    QLineEdit* FEdit;
    QToolButton* FButton;
};
