#include <time.h>

#include "app/local_time.h"

namespace ardevo {

// localtime_r reads the zone that tzset() last took from TZ or /etc/localtime; a program that
// changes TZ while it runs calls tzset() itself.
int UtcOffsetAt(std::int64_t utcSeconds) {
    const time_t t = time_t(utcSeconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    return int(local.tm_gmtoff);
}

}  // namespace ardevo
