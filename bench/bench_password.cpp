// Time of the lock's password hash: storing a password and checking a typed one (Argon2id at the
// interactive limits). The check runs on the GUI thread once per prompt, after OK.
//
//   bench_password [rounds]     default 5 rounds; prints the fastest and the median of each
#include "settings/password_file.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-8s fastest %.1f ms, median %.1f ms (%zu rounds)\n", what, ms.front(), ms[ms.size() / 2], ms.size());
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = cw::password::file_path(dir.path());
    std::vector<double> store, verify;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        if (!cw::password::store(path, QStringLiteral("비밀 Pass 1"))) {
            std::fprintf(stderr, "store failed\n");
            return 1;
        }
        store.push_back(ms_since(t0));
        const auto t1 = Clock::now();
        if (cw::password::verify(path, QStringLiteral("비밀 Pass 1")) != cw::password::Check::Match) {
            std::fprintf(stderr, "verify failed\n");
            return 1;
        }
        verify.push_back(ms_since(t1));
    }
    report("store", store);
    report("verify", verify);
    return 0;
}
