#!/bin/sh
# Lists the cases of each test program given and fails on a parameterised case whose name is a bare
# index (no name generator) or whose parameter prints as raw bytes (no PrintTo for its type).
status=0
for program in "$@"; do
  bad="$("$program" --gtest_list_tests | grep -E '^  .*(/[0-9]+  # GetParam|byte object)')"
  if [ -n "$bad" ]; then
    echo "$(basename "$program"): cases without a readable name or parameter:"
    echo "$bad"
    status=1
  fi
done
exit $status
