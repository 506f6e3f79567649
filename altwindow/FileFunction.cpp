/*
 * Small file helpers: making, listing, copying into and removing folders. The listing functions
 * append to the caller's list without clearing it, and the recursive ones do not follow links.
 */
#include "FileFunction.h"

#include <QDir>
#include <QFile>

FileFunction::~FileFunction()
{
    delete[] m_buffer;
}

bool FileFunction::makePath(const QString& path)
{
    // mkpath also creates missing parent folders; a relative path counts from the working
    // directory.
    if (!QDir(path).exists())
        QDir(QStringLiteral("./")).mkpath(path);
    return true;
}

bool FileFunction::copyToFolder(const QString& source, QString& folder)
{
    const QFileInfo info(source);
    if (!info.exists())
        return false;
    // The folder is both input and output and needs its trailing separator: "out/" with source
    // "a/b.dat" becomes "out/b.dat". QFile::copy does not overwrite, so an existing target gives
    // false.
    folder += info.fileName();
    return QFile::copy(source, folder);
}

namespace {

const QDir::Filters kListFilter = QDir::Dirs | QDir::Files;

bool isDotEntry(const QFileInfo& entry)
{
    // kListFilter lets "." and ".." through; entering them would make the recursive listing go
    // round without end.
    const QString name = entry.fileName();
    return name == QLatin1String(".") || name == QLatin1String("..");
}

}  // namespace

bool FileFunction::listFolders(const QString& path, QList<QFileInfo>& list)
{
    const QDir dir(path);
    if (!dir.exists())
        return false;
    const QFileInfoList entries = dir.entryInfoList(kListFilter, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !isDotEntry(entry))
            list.append(entry);
    }
    return true;
}

bool FileFunction::listFilesRecursive(const QString& path, QList<QFileInfo>& list)
{
    const QDir dir(path);
    if (!dir.exists())
        return false;
    const QFileInfoList entries = dir.entryInfoList(kListFilter, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        if (isDotEntry(entry))
            continue;
        // A link to a folder is listed as an entry and not entered, so a link back to a parent
        // cannot cause a loop.
        if (entry.isDir() && !entry.isSymLink())
            listFilesRecursive(entry.filePath(), list);
        else
            list.append(entry);
    }
    return true;
}

bool FileFunction::removeRecursive(const QString& path)
{
    // An empty path means the working directory to QDir, which would otherwise be emptied.
    if (path.isEmpty())
        return false;
    QDir dir(path);
    if (!dir.exists())
        return true;
    // Hidden and system entries are not listed: a folder holding them stays.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // A link (to a folder, a file or nothing) is removed itself and never
        // followed; only real sub-folders are entered.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            removeRecursive(entry.absoluteFilePath());
    }
    // rmdir succeeds on an empty folder alone, so this result also reveals any removal above that
    // failed.
    return dir.rmdir(dir.absolutePath());
}

bool FileFunction::fileExists(const QString& name, const QString& folder)
{
    // Plain joining: the folder must end with its separator.
    return QFile(folder + name).exists();
}
