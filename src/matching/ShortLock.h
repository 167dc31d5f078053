#pragma once

#include <mutex>

// A mutex for critical sections of a few lookups: a thread that finds it taken tries again for a moment
// before it sleeps. The decode workers take the texture store's lock several times for every pair they
// compare; with plain sleeping, most of those meetings cost a sleep and a wake-up in the kernel, far more
// than the section itself.
class ShortLock final
{
public:
    void lock()
    {
        for (int tries = 0; tries < kTries; ++tries) {
            if (m_mutex.try_lock())
                return;
            pause();
        }
        m_mutex.lock();
    }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    // About the length of a section, a few microseconds at most, before the thread gives up its core.
    static constexpr int kTries = 200;

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::mutex m_mutex;
};
