/*
 * Keeps typed settings in an INI file and reads them back by way of text. The typed reads share
 * one path: a missing name gives the default, TextOf turns the stored variant into text, a parser
 * checks it where the type needs one, and Bad records the name when either step fails. Writes stay
 * in QSettings until it syncs, which Flush forces so that it can report the outcome. The path is
 * taken once, in the constructor, so SetLocation affects only objects made after it.
 */
#include "platform/settings/TRegistry.h"

#include <QDebug>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

QString& LocationOverride()
{
    static QString location;
    return location;
}

// The text of a stored value, as the INI file holds it; false for a form no text reads from.
bool TextOf(const QVariant& v, QString& text)
{
    // Values parsed from the INI file arrive as strings, while one set through this object can
    // still have the type it was written with, so both kinds are accepted.
    switch (v.typeId()) {
    case QMetaType::QString:
        text = v.toString();
        return true;
    case QMetaType::QStringList:
        // An unquoted comma in a hand-edited value makes QSettings split it; the text is whole.
        text = v.toStringList().join(QStringLiteral(", "));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        text = v.toString();
        return true;
    default:
        return false;
    }
}

} // namespace

// On failure value is left as it was, which holds for all three parsers.
bool ParseRegistryInteger(const QString& text, int& value)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    // A DWORD: signed, or the same 32 bits written unsigned.
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
        return false;
    // Going through the unsigned type maps both spellings to the same bits: 4294967295 and -1 both
    // give -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    return true;
}

bool ParseRegistryBool(const QString& text, bool& value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    // Any other word, such as "yes", fails here and is reported as unreadable instead of being
    // read as false.
    int n = 0;
    if (!ParseRegistryInteger(t, n))
        return false;
    value = n != 0;
    return true;
}

bool ParseRegistryFloat(const QString& text, TColor& value)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // Truncated to a 64-bit integer, as the old reader did; what does not fit is no colour.
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0)
        return false;
    const auto whole = static_cast<std::int64_t>(std::trunc(d));
    // The unsigned steps keep the low 32 bits with defined wrap-around: -1.0 gives the bits
    // FFFFFFFF, and 255.9, already cut to 255, stays 255.
    value = static_cast<TColor>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
    return true;
}

void TRegistry::SetLocation(const QString& iniFile) { LocationOverride() = iniFile; }

QString TRegistry::Location()
{
    if (!LocationOverride().isEmpty())
        return LocationOverride();
    // Where QSettings("Dorvath", "Mirtanel 2000") keeps its INI file on this system.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dorvath"), QStringLiteral("Mirtanel 2000"))
        .fileName();
}

TRegistry::TRegistry()
{
    FSettings = std::make_unique<QSettings>(Location(), QSettings::IniFormat);
    // A file that cannot be read is only logged; the object stays usable and absent names give the
    // defaults.
    if (FSettings->status() != QSettings::NoError)
        qWarning().noquote() << "Settings: cannot read" << FSettings->fileName() << "; the defaults are used.";
}

// Defined here because the unique_ptr needs the complete QSettings type, which the header only
// declares. Destroying the QSettings also writes changes still pending.
TRegistry::~TRegistry() = default;

bool TRegistry::ValueExists(const QString& name) const { return FSettings->contains(name); }

void TRegistry::Bad(const QString& name)
{
    // Each failed read appends, so a name read twice is listed twice.
    FUnreadable << name;
    qWarning().noquote() << QStringLiteral("Settings: \"%1\" cannot be read as its type; its default is used.").arg(name);
}

QString TRegistry::ReadString(const QString& name, const QString& defaultValue)
{
    if (!ValueExists(name))
        return defaultValue;
    QString text;
    if (!TextOf(FSettings->value(name), text)) {
        Bad(name);
        return defaultValue;
    }
    return text;
}

int TRegistry::ReadInteger(const QString& name, int defaultValue)
{
    if (!ValueExists(name))
        return defaultValue;
    QString text;
    int value = 0;
    if (!TextOf(FSettings->value(name), text) || !ParseRegistryInteger(text, value)) {
        Bad(name);
        return defaultValue;
    }
    return value;
}

bool TRegistry::ReadBool(const QString& name, bool defaultValue)
{
    if (!ValueExists(name))
        return defaultValue;
    QString text;
    bool value = false;
    if (!TextOf(FSettings->value(name), text) || !ParseRegistryBool(text, value)) {
        Bad(name);
        return defaultValue;
    }
    return value;
}

TColor TRegistry::ReadFloat(const QString& name, TColor defaultValue)
{
    if (!ValueExists(name))
        return defaultValue;
    QString text;
    TColor value = 0;
    if (!TextOf(FSettings->value(name), text) || !ParseRegistryFloat(text, value)) {
        Bad(name);
        return defaultValue;
    }
    return value;
}

void TRegistry::WriteString(const QString& name, const QString& value) { FSettings->setValue(name, value); }

void TRegistry::WriteInteger(const QString& name, int value) { FSettings->setValue(name, value); }

void TRegistry::WriteBool(const QString& name, bool value) { FSettings->setValue(name, value ? 1 : 0); }

// The text goes back through ReadFloat unchanged in value: 255 is stored as 255.0 and read as 255.
void TRegistry::WriteFloat(const QString& name, TColor value)
{
    // The colour's signed value as a double, written in full (no exponent, no rounding).
    FSettings->setValue(name, QString::number(static_cast<double>(value), 'f', 1));
}

bool TRegistry::Flush()
{
    // sync also takes in changes other processes made to the file, so later reads can return
    // different values.
    FSettings->sync();
    if (FSettings->status() != QSettings::NoError) {
        qWarning().noquote() << "Settings: cannot write" << FSettings->fileName();
        return false;
    }
    return true;
}
