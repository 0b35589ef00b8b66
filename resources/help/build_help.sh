#!/usr/bin/env bash
# Rebuilds orvhelp.chm from the HTML help sources beside this script with chmcmd (Free
# Pascal's utilities, package fp-utils). The built file is committed, so the everyday build
# does not need chmcmd; the test help_file_test fails when it is older than its sources.
set -euo pipefail
cd "$(dirname "$0")"
command -v chmcmd >/dev/null || { echo "chmcmd not found (install fp-utils)" >&2; exit 1; }
rm -f orvhelp.chm
chmcmd orvhelp.hhp
test -s orvhelp.chm
echo "built $(pwd)/orvhelp.chm"
