#pragma once

#include <QString>

// A small tmpfs mounted over a folder, so that a test can run the program's writes into a
// disk that fills up. Mounting needs root; mounted() is false elsewhere, and the test says
// why it skips. Unmounted (with all it holds) when it goes.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Takes every byte still free with a file of its own; true once a write found no room.
    bool fill() const;

private:
    QString m_folder;
    bool m_mounted = false;
};
