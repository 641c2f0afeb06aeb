#pragma once

#include <QString>

// Keeps the user's data file from being lost to the application's own saves. A data file
// that could not be read is moved aside under a dated name before anything can replace
// it; a file that was read with elements left out is copied aside before the first save
// repairs it. Dated names come from the application clock, so tests can pin them.
class DataFileGuard {
public:
    explicit DataFileGuard(QString dataFilePath);

    const QString &dataFilePath() const { return m_path; }

    // Moves the data file to "<file>.unreadable-<yyyyMMdd-HHmmss>". Returns the new path;
    // when the file cannot be moved, returns "" and refuses every later save, so the file
    // stays as it is.
    QString moveUnreadableFileAside();

    // The file was read with elements left out: keep a copy of it before the first save.
    void keepCopyBeforeFirstSave() { m_copyBeforeSave = true; }
    bool isCopyBeforeSavePending() const { return m_copyBeforeSave; }

    // Called on the main thread before each write of the data file. Makes the pending
    // "<file>.before-repair-<yyyyMMdd-HHmmss>" copy when one is due. Returns "" when the
    // write may go ahead, else why it must not.
    QString prepareForWrite();

    // Copies the data file to "<file>.<what>-<yyyyMMdd-HHmmss>" (a "-2" suffix and so on when
    // that name is taken), before a command replaces the data. The copy holds the bytes the
    // file holds now whatever the file is (a symbolic link, a file with other hard links):
    // a hard link to the file itself where it has no other name, since saves replace it and
    // never write into it, else a copy of the bytes (0600). Returns the copy's path; ""
    // with no data file (nothing to keep) or when the copy failed, `error` then set.
    QString copyAside(const QString &what, QString *error) const;

    // How many dated copies of each kind are kept.
    static constexpr int KeptCopies = 5;
    // Removes all but the KeptCopies newest "<file>.<what>-<stamp>" copies (a "-2" suffix
    // counts as later in its second), after a command that made one succeeded, so that the
    // copies do not fill the folder. `keep`, the copy the command made and names to the
    // user, stays and counts as the newest. A copy stamped after `keep` was made before the
    // clock went back: it is neither removed nor counted until the clock has passed its
    // stamp, so every copy made since the clock went back stays. `spare` (the file a
    // restore read, when it is one of these copies) stays too. Returns how many went.
    int pruneCopiesAside(const QString &what, const QString &keep, const QString &spare = QString()) const;

    // Where the unreadable file went and where the copy before repair was made ("" when
    // nothing was moved or copied).
    const QString &movedAsidePath() const { return m_movedAsidePath; }
    const QString &copyBeforeRepairPath() const { return m_copyBeforeRepairPath; }

private:
    static constexpr qint64 CopyPieceSize = 1024 * 1024;

    QString datedSibling(const QString &what) const;
    // Copies the data file to its dated sibling for `what`: the copy's path, or empty with the
    // file error's text in `fileError`.
    QString copyDated(const QString &what, QString *fileError) const;

    QString m_path;
    QString m_movedAsidePath;
    QString m_copyBeforeRepairPath;
    QString m_writeRefusal;
    bool m_copyBeforeSave = false;
};
