#pragma once
// The text converters registered for one direction (import or export), read from INI files in
// place of the old registry keys, with the file-dialog filter that offers them. Each INI file has
// groups "Import/<class name>" and "Export/<class name>" holding Name, Path and Extensions
// (blank-separated, without dots).
#include <QString>
#include <QStringList>
#include <vector>

struct TConverterPlace {
    QString IniFile;
    QString Label;        // appended to the names as " - Label" when not empty
    // Where a relative Path that is not found beside the INI file is looked for (the program's own
    // registrations name libraries in its converter folder); empty: nowhere else.
    QString FallbackDir;
};

class TRtfConverterList {
public:
    // Reads the places in their order.
    TRtfConverterList(bool import, const std::vector<TConverterPlace>& places);

    // Entry i of every list describes the same converter, in the sorted order of Descriptions;
    // entry i is the one the dialog's filter index i + 1 selects.
    QStringList Names;         // the registered name, without label (for the duplicate test)
    QStringList Paths;         // absolute library path
    QStringList Descriptions;  // name, and " - " + label when the place has one
    QStringList ClassNames;
    QStringList Masks;         // "*.doc;*.dot"
    QString Filter;            // "description (masks)|masks|..."; empty with no converter

    int Count() const { return int(Descriptions.size()); }

    void ScanConverters(const TConverterPlace& place, bool import);
    // The next blank-separated token of text from cursor (blanks only; tabs are no separators);
    // empty at the end. The cursor is left on the blank after the token or at the end.
    static QString NextToken(const QString& text, int& cursor);
};
