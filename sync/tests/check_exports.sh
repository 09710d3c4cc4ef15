#!/usr/bin/env bash
# The library exports exactly its four functions and pulls in nothing of Qt.
#   check_exports.sh LIBRARY
set -euo pipefail
lib=$1
expected=$'FreeSyncDll\nInitSyncDLL\nSyncTaxInfoProc\nTestDB'
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$actual" != "$expected" ]; then
    echo "exports of $lib differ from the four functions:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
if ldd "$lib" | grep -i 'qt'; then
    echo "$lib depends on Qt" >&2
    exit 1
fi
echo "exports: $(echo "$actual" | tr '\n' ' ')"
echo "needed: $(readelf -d "$lib" | awk '/NEEDED/ {print $5}' | tr '\n' ' ')"
