#pragma once

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

// Holds the process's address space to what it uses now and a little more, for
// as long as it lives, so that an allocation beyond that fails as it would on a
// machine whose memory has run out. Under a sanitizer, whose allocator ends the
// process instead of failing the allocation, tests skip where available() says no.
class AddressLimit
{
public:
    explicit AddressLimit(rlim_t extraBytes)
    {
        if (!available() || getrlimit(RLIMIT_AS, &before_) != 0)
            return;
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        const rlim_t inUse =
            statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit limited = before_;
        limited.rlim_cur = inUse + extraBytes;
        set_ = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressLimit()
    {
        if (set_)
            setrlimit(RLIMIT_AS, &before_);
    }
    AddressLimit(const AddressLimit &) = delete;
    AddressLimit &operator=(const AddressLimit &) = delete;

    // The limit holds.
    bool isSet() const { return set_; }

    static constexpr bool available()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        return false;
#else
        return true;
#endif
#else
        return true;
#endif
    }

private:
    rlimit before_{};
    bool set_ = false;
};
