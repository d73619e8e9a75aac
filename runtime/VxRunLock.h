#pragma once
// One run at a time per work folder.

#include <QString>

namespace vx {

// An exclusive lock on "<folder>/.vexora-run.lock", held by an open file (flock): the system
// releases it when the process ends, however it ends, so a killed run never leaves the folder
// locked. Each holder opens the file anew, so two holders in one process exclude each other
// too (fcntl locks would not).
//
// The holder writes who it is into the file ("usuario BATCH, proceso 1234, desde
// 25/12/2026 10:15:30") so that a refused run can say whom it waits for. The file itself is
// never removed: a process that opened it just before a removal would lock a file nobody
// else sees.
class TRunLock
{
public:
    TRunLock();
    ~TRunLock(); // releases
    TRunLock(const TRunLock&) = delete;
    TRunLock& operator=(const TRunLock&) = delete;

    // Takes the lock of the folder (mapped; created when missing) for `user`, trying again for
    // up to waitMs. False when another holder keeps it: `holder` is then the text that holder
    // wrote. EVxError when the lock file cannot be opened (a symbolic link at its name is
    // refused). Acquiring again while held first releases the earlier lock. Once held, the
    // output writer's temporaries a killed process left in the folder are removed.
    bool Acquire(const QString& folder, const QString& user, int waitMs, QString& holder);
    void Release();
    bool Held() const;

private:
    int m_fd = -1;
};

// "Otra generación está en curso en <folder> (<holder>)."
QString RunLockRefusal(const QString& folder, const QString& holder);

} // namespace vx
