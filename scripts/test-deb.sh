#!/usr/bin/env bash
# Builds the Debian package (scripts/package-deb.sh), checks it with Debian's validators (lintian,
# appstreamcli, desktop-file-validate: no error and no warning), unpacks it into a scratch root
# with dpkg -x and runs the start-up end-to-end tests against the program there under Xvfb: the
# window "Vantrel" at (10, 10), 400 x 720, with the package's icons, and exit code 0 on close.
# Needs the default build's e2e_tests.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p build
if ! package=$(scripts/package-deb.sh 2>build/package-deb.log); then
    cat build/package-deb.log
    exit 1
fi
echo "Package: $package ($(stat -c %s "$package") bytes)"
status=0

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root"

# One run: every finding shown, pedantic ones too, and only errors and warnings fail. Lintian
# warns that it runs as root; that line is no finding about the package.
lintian_status=0
lintian --fail-on error,warning --pedantic "$package" >build/lintian.log 2>&1 || lintian_status=$?
grep -v 'running with root privileges' build/lintian.log || true
if [ "$lintian_status" -ne 0 ]; then
    echo "lintian: errors or warnings (fix them, or override each with its reason in debian/)"
    status=1
fi
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml || status=1
desktop-file-validate "$root"/usr/share/applications/*.desktop || status=1

VANTREL_E2E_PREFIX="$root/usr" build/default/bin/e2e_tests --gtest_filter='Startup.*' \
    --gtest_brief=1 || status=1
exit $status
