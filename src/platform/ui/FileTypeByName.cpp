/*
 * Finds a file's icon and type name from the MIME type its extension matches, and leaves folders
 * to the base provider.
 */
#include "platform/ui/FileTypeByName.h"

#include <QMimeDatabase>

namespace {

bool IsFolder(const QFileInfo& info) { return info.isDir() || info.isRoot(); }

QMimeType MimeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

} // namespace

QIcon TFileTypeByName::icon(const QFileInfo& info) const
{
    if (IsFolder(info))
        return QFileIconProvider::icon(info);
    const QMimeType mime = MimeByName(info);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    // A theme may lack the exact icon: the type's generic one is tried next, then the base
    // provider's plain file icon.
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return icon.isNull() ? QFileIconProvider::icon(File) : icon;
}

QString TFileTypeByName::type(const QFileInfo& info) const
{
    if (IsFolder(info))
        return QFileIconProvider::type(info);
    return MimeByName(info).comment();
}

TFileTypeByName* TFileTypeByName::Shared()
{
    // A file dialog does not own its icon provider, so this one outlives them.
    static TFileTypeByName provider;
    return &provider;
}
