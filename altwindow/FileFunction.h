// Static helpers for folders and files. Nothing in the program uses them.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

class FileFunction : public QObject {
    Q_OBJECT
public:
    explicit FileFunction(QObject* parent = nullptr) : QObject(parent) {}
    ~FileFunction() override;

    // Creates the folder and its missing parents; always true.
    static bool makePath(const QString& path);
    // Appends the source's file name to `folder` (no separator added) and
    // copies the source there; false when the source does not exist (folder
    // unchanged) or the copy fails (an existing target is kept).
    static bool copyToFolder(const QString& source, QString& folder);
    // Appends the sub-folders of path, sorted by name; whether path exists.
    static bool listFolders(const QString& path, QList<QFileInfo>& list);
    // Appends every file below path, depth first in name order; whether path
    // exists. Links to folders are listed as entries, never followed.
    static bool listFilesRecursive(const QString& path, QList<QFileInfo>& list);
    // Removes the folder and everything in it. A symbolic link inside is
    // removed as a link: nothing outside the folder is touched. False for an
    // empty path or when the folder cannot be removed; true when it does not
    // exist.
    static bool removeRecursive(const QString& path);
    // Whether folder + name (joined without a separator) exists.
    static bool fileExists(const QString& name, const QString& folder);

private:
    char* m_buffer = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};
