#!/usr/bin/env bash
# The level scene, its prefabs and its terrain images are written by scripts/make-level-scene.py:
# a hand edit of any of them would be lost the next time the script runs, so they must be exactly
# what the script writes now.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$root/scripts/make-level-scene.py" "$out"
status=0
while IFS= read -r file; do
  if ! cmp -s "$out/$file" "$root/scenes/$file"; then
    echo "scenes/$file differs from what scripts/make-level-scene.py writes"
    status=1
  fi
done < <(cd "$out" && find . -type f | sed 's|^\./||' | sort)
exit $status
