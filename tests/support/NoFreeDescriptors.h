#pragma once

#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

// While exhausted, the process has no file descriptor left: every open, opendir or pipe fails with
// "Too many open files". The limit comes back on restore() or at the end of the object's life.
class NoFreeDescriptors {
public:
    ~NoFreeDescriptors() { restore(); }

    void exhaust()
    {
        if (m_exhausted)
            return;
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &m_saved) == 0);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit none = m_saved;
        none.rlim_cur = lowestFree;
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &none) == 0);
        m_exhausted = true;
        m_everExhausted = true;
    }

    void restore()
    {
        if (m_exhausted)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_exhausted = false;
    }

    bool wasExhausted() const { return m_everExhausted || m_exhausted; }

private:
    rlimit m_saved {};
    bool m_exhausted = false;
    bool m_everExhausted = false;
};
