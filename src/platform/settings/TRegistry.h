#pragma once
// The program's settings key: one INI file under the user's config folder, kept by QSettings
// ("Dorvath", "Mirtanel 2000"). Values keep the types of the old key: strings, 32-bit integers,
// bools written as 0 and 1, and colours written as doubles. Reads never throw: a value that is
// absent, or that cannot be read as its type (a hand-edited file), gives the caller's default,
// and the names of the unreadable ones are collected so the caller can say so.
#include "platform/values/TColor.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

class TRegistry {
public:
    TRegistry();   // the settings key, created by the first write
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // The file that holds the key; empty gives the user's own. Tests point it at a temporary file.
    static void SetLocation(const QString& iniFile);
    static QString Location();

    bool ValueExists(const QString& name) const;

    QString ReadString(const QString& name, const QString& defaultValue);
    int ReadInteger(const QString& name, int defaultValue);
    bool ReadBool(const QString& name, bool defaultValue);     // any integer but 0 is true
    // A colour stored as a double: truncated toward zero, its low 32 bits are the colour.
    TColor ReadFloat(const QString& name, TColor defaultValue);

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, TColor value);

    // Writes what is pending; false when the file could not be written.
    bool Flush();
    // Names of the values that were present but could not be read as their type.
    const QStringList& Unreadable() const { return FUnreadable; }

private:
    void Bad(const QString& name);
    std::unique_ptr<QSettings> FSettings;
    QStringList FUnreadable;
};

// The text forms, exposed for tests of the parsing: nullopt-like false when text is no such value.
bool ParseRegistryInteger(const QString& text, int& value);
bool ParseRegistryBool(const QString& text, bool& value);
bool ParseRegistryFloat(const QString& text, TColor& value);
