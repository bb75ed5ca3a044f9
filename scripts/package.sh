#!/usr/bin/env bash
# Builds the Debian package chimewick_VERSION_ARCH.deb in build-package/ with CPack, its
# dependencies computed by dpkg-shlibdeps, and checks it with lintian when lintian is installed.
# Install it with: sudo apt-get install ./build-package/chimewick_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
for tool in dpkg-shlibdeps fakeroot; do
    command -v "$tool" >/dev/null || missing_tools=1
done
if [ -n "${missing_tools:-}" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends dpkg-dev fakeroot
fi

# Debian's hardening flags (stack protector, fortify, full relro with bindnow, PIE).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

out=build-package
rm -rf "$out"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCW_BUILD_TESTS=OFF -DCW_BUILD_BENCH=OFF -DCW_PACKAGE_DEB=ON
cmake --build "$out" -j "$(nproc)"
(cd "$out" && cpack -G DEB)
deb=$(ls "$out"/chimewick_*.deb)
echo "built $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
if command -v lintian >/dev/null; then
    # Running as root (a build machine or container) is fine for a check that only reads the file.
    lintian --allow-root --fail-on error "$deb"
else
    echo "lintian is not installed: apt-get install lintian to check the package"
fi
